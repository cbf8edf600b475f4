// Owning holders for Windows handles: each frees its handle once, on reset or destruction.
#pragma once
#include <windows.h>
#include <utility>

template <class H, class Traits> class UniqueHandleOf {
public:
    UniqueHandleOf() = default;
    explicit UniqueHandleOf(H h) : h_(h) {}
    UniqueHandleOf(const UniqueHandleOf&) = delete;
    UniqueHandleOf& operator=(const UniqueHandleOf&) = delete;
    UniqueHandleOf(UniqueHandleOf&& o) noexcept : h_(o.release()) {}
    UniqueHandleOf& operator=(UniqueHandleOf&& o) noexcept {
        reset(o.release());
        return *this;
    }
    ~UniqueHandleOf() { reset(); }

    H get() const { return h_; }
    explicit operator bool() const { return Traits::Valid(h_); }
    H release() {
        H h = h_;
        h_ = Traits::Invalid();
        return h;
    }
    void reset(H h = Traits::Invalid()) {
        if (Traits::Valid(h_))
            Traits::Free(h_);
        h_ = h;
    }

private:
    H h_ = Traits::Invalid();
};

template <class H> struct GdiObjectTraits {
    static H Invalid() { return nullptr; }
    static bool Valid(H h) { return h != nullptr; }
    static void Free(H h) { DeleteObject(h); }
};
struct MemoryDCTraits {
    static HDC Invalid() { return nullptr; }
    static bool Valid(HDC h) { return h != nullptr; }
    static void Free(HDC h) { DeleteDC(h); }
};
struct KernelHandleTraits {
    static HANDLE Invalid() { return nullptr; }
    static bool Valid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void Free(HANDLE h) { CloseHandle(h); }
};
struct FileHandleTraits {
    static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
    static bool Valid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void Free(HANDLE h) { CloseHandle(h); }
};
struct ModuleTraits {
    static HMODULE Invalid() { return nullptr; }
    static bool Valid(HMODULE h) { return h != nullptr; }
    static void Free(HMODULE h) { FreeLibrary(h); }
};

using UniqueFont = UniqueHandleOf<HFONT, GdiObjectTraits<HFONT>>;
using UniqueBrush = UniqueHandleOf<HBRUSH, GdiObjectTraits<HBRUSH>>;
using UniqueBitmap = UniqueHandleOf<HBITMAP, GdiObjectTraits<HBITMAP>>;
using UniqueRegion = UniqueHandleOf<HRGN, GdiObjectTraits<HRGN>>;
using UniqueMemoryDC = UniqueHandleOf<HDC, MemoryDCTraits>;
using UniqueHandle = UniqueHandleOf<HANDLE, KernelHandleTraits>;
using UniqueFile = UniqueHandleOf<HANDLE, FileHandleTraits>;
using UniqueModule = UniqueHandleOf<HMODULE, ModuleTraits>;

// Selects an object into a DC for the holder's lifetime.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ obj) : dc_(dc), old_(SelectObject(dc, obj)) {}
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;
    ~SelectedObject() {
        if (old_ && old_ != HGDI_ERROR)
            SelectObject(dc_, old_);
    }

private:
    HDC dc_;
    HGDIOBJ old_;
};

// A window's DC (GetDC), released on destruction.
class WindowDC {
public:
    explicit WindowDC(HWND wnd) : wnd_(wnd), dc_(GetDC(wnd)) {}
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    ~WindowDC() {
        if (dc_)
            ReleaseDC(wnd_, dc_);
    }
    HDC get() const { return dc_; }

private:
    HWND wnd_;
    HDC dc_;
};
