#include "app/DisplayScale.h"

#include "platform/Handles.h"
#include "platform/TControl.h"
#include "platform/SystemLibrary.h"

namespace {

// These are missing on systems before Windows 10 (and in some Wine builds): looked up, not
// imported.
using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using GetDpiForSystemFn = UINT(WINAPI*)();
using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
constexpr int MDT_EFFECTIVE_DPI_VALUE = 0;

// A function of user32.dll (always loaded), or null where the system lacks it.
template <class Fn> Fn User32Function(const char* name) {
    return reinterpret_cast<Fn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

int WindowOwnDpi(HWND window) {
    static const auto getDpiForWindow = User32Function<GetDpiForWindowFn>("GetDpiForWindow");
    return getDpiForWindow ? static_cast<int>(getDpiForWindow(window)) : 0;
}

int MonitorDpi(HWND window) {
    static SystemLibrary* shcore = new SystemLibrary(L"shcore.dll");
    static const auto getDpiForMonitor = shcore->Function<GetDpiForMonitorFn>("GetDpiForMonitor");
    if (!getDpiForMonitor)
        return 0;
    HMONITOR monitor = MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY);
    UINT x = 0, y = 0;
    if (!monitor || FAILED(getDpiForMonitor(monitor, MDT_EFFECTIVE_DPI_VALUE, &x, &y)))
        return 0;
    return static_cast<int>(y);
}

} // namespace

int DisplayScale::SystemDpi() {
    // Asked without the screen's device context where the system can tell it: the first such
    // context loads the display driver, a cost the first window pays anyway and that start-up
    // lets the window thread pay later, while its helpers work.
    static const auto getDpiForSystem = User32Function<GetDpiForSystemFn>("GetDpiForSystem");
    if (getDpiForSystem)
        if (const UINT dpi = getDpiForSystem())
            return static_cast<int>(dpi);
    WindowDC screen(nullptr);
    const int dpi = screen.get() ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 0;
    return dpi > 0 ? dpi : DESIGNED_DPI;
}

void DisplayScale::Place(TControl* control, int left, int top) const {
    if (control)
        control->SetBounds(Scaled(left), Scaled(top), control->Width(), control->Height());
}

DisplayScale DisplayScale::OfWindow(HWND window) {
    if (window) {
        if (const int dpi = WindowOwnDpi(window))
            return DisplayScale(dpi);
        if (const int dpi = MonitorDpi(window))
            return DisplayScale(dpi);
    }
    return DisplayScale(SystemDpi());
}

void MoveToSuggested(HWND window, LPARAM suggested) {
    const auto* r = reinterpret_cast<const RECT*>(suggested);
    if (!window || !r)
        return;
    SetWindowPos(window, nullptr, r->left, r->top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
