// SPDX-License-Identifier: Apache-2.0
#include "view/win32/accessible_names.h"

#include <initguid.h>
#include <oleacc.h>

namespace kw::win {

namespace {

// The system's annotation services (CLSID_AccPropServices), which the import
// libraries do not define.
const CLSID kAccPropServices = {0xb5f8350b, 0x0548, 0x48b1, {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};

// UI Automation's LiveSetting property and its "polite" value, and the event
// of a live region's change, which older import libraries and headers lack.
const GUID kLiveSettingProperty = {0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
constexpr int kPolite = 1;
constexpr DWORD kLiveRegionChanged = 0x8019;

IAccPropServices* annotationServices()
{
    IAccPropServices* services = nullptr;
    if (FAILED(::CoCreateInstance(
            kAccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices, reinterpret_cast<void**>(&services))))
        return nullptr;
    return services;
}

}  // namespace

void markLiveRegion(HWND control)
{
    IAccPropServices* services = annotationServices();
    if (!services)
        return;
    VARIANT polite;
    ::VariantInit(&polite);
    polite.vt = VT_I4;
    polite.lVal = kPolite;
    services->SetHwndProp(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, kLiveSettingProperty, polite);
    services->Release();
}

void announceLiveRegion(HWND control)
{
    ::NotifyWinEvent(kLiveRegionChanged, control, OBJID_CLIENT, CHILDID_SELF);
}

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
