// What the accessibility tests ask accessible objects with: a child id as a VARIANT and a
// window's client object, as a screen reader gets them.
#pragma once
#include <windows.h>

#include <oleacc.h>

namespace testenv {

inline VARIANT ChildId(long id) {
    VARIANT v{};
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

// The accessible object of the window's client area, with one reference for the caller; none
// when the window gives none.
inline IAccessible* ClientObject(HWND hwnd) {
    IAccessible* acc = nullptr;
    if (FAILED(AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void**>(&acc))))
        return nullptr;
    return acc;
}

} // namespace testenv
