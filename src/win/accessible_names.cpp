// SPDX-License-Identifier: Apache-2.0
#include "win/accessible_names.h"

#include <initguid.h>
#include <oleacc.h>

namespace kw::win {

void nameForScreenReaders(HWND control, const std::wstring& name)
{
    IAccPropServices* services = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_CAccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
            reinterpret_cast<void**>(&services)))
        || !services)
        return;
    // The annotation outlives the service object: the system keeps it with the window.
    services->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_NAME, name.c_str());
    services->Release();
}

}  // namespace kw::win
