// SPDX-License-Identifier: Apache-2.0
#include "view/win32/accessible_names.h"

#include <initguid.h>
#include <oleacc.h>

namespace kw::win {

namespace {

// The system's annotation services (CLSID_AccPropServices), which the import
// libraries do not define.
const CLSID kAccPropServices = {0xb5f8350b, 0x0548, 0x48b1, {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};

}  // namespace

void nameForScreenReaders(HWND control, const std::wstring& name)
{
    IAccPropServices* services = nullptr;
    if (FAILED(::CoCreateInstance(
            kAccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices, reinterpret_cast<void**>(&services)))
        || !services)
        return;
    // The annotation outlives the service object: the system keeps it with the window.
    services->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_NAME, name.c_str());
    services->Release();
}

}  // namespace kw::win
