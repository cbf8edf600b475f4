// Owning holders for Windows handles, COM pointers and the COM apartment: each frees what it
// holds once, on reset or destruction. Header-only, so the outside libraries and programs use
// them too.
#pragma once
#include <windows.h>
#include <objbase.h>
#include <utility>

#include "platform/SystemLibrary.h"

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
    // For the out-parameter of an opening call: frees what is held first.
    H* put() {
        reset();
        return &h_;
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
struct FindTraits {
    static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
    static bool Valid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void Free(HANDLE h) { FindClose(h); }
};
struct RegKeyTraits {
    static HKEY Invalid() { return nullptr; }
    static bool Valid(HKEY h) { return h != nullptr; }
    static void Free(HKEY h) { RegCloseKey(h); }
};
struct ServiceTraits {
    static SC_HANDLE Invalid() { return nullptr; }
    static bool Valid(SC_HANDLE h) { return h != nullptr; }
    static void Free(SC_HANDLE h) { CloseServiceHandle(h); }
};

using UniqueFont = UniqueHandleOf<HFONT, GdiObjectTraits<HFONT>>;
using UniqueBrush = UniqueHandleOf<HBRUSH, GdiObjectTraits<HBRUSH>>;
using UniqueBitmap = UniqueHandleOf<HBITMAP, GdiObjectTraits<HBITMAP>>;
using UniqueRegion = UniqueHandleOf<HRGN, GdiObjectTraits<HRGN>>;
using UniqueMemoryDC = UniqueHandleOf<HDC, MemoryDCTraits>;
using UniqueHandle = UniqueHandleOf<HANDLE, KernelHandleTraits>;
using UniqueFile = UniqueHandleOf<HANDLE, FileHandleTraits>;
using UniqueModule = UniqueHandleOf<HMODULE, ModuleTraits>;
// FindFirstFileW's search handle.
using UniqueFind = UniqueHandleOf<HANDLE, FindTraits>;
using RegKey = UniqueHandleOf<HKEY, RegKeyTraits>;
// Service Control Manager and service handles.
using UniqueService = UniqueHandleOf<SC_HANDLE, ServiceTraits>;

// One reference to a COM object, released on reset or destruction.
template <class T> class ComPtr {
public:
    ComPtr() = default;
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ComPtr(ComPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    ComPtr& operator=(ComPtr&& o) noexcept {
        if (this != &o) {
            reset();
            p_ = o.p_;
            o.p_ = nullptr;
        }
        return *this;
    }
    ~ComPtr() { reset(); }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void reset() {
        if (p_)
            p_->Release();
        p_ = nullptr;
    }
    // For the out-parameter of a creating call: releases what is held first.
    T** put() {
        reset();
        return &p_;
    }
    // The same for calls that take void** (CoCreateInstance, QueryInterface).
    void** put_void() { return reinterpret_cast<void**>(put()); }

private:
    T* p_ = nullptr;
};

// COM on the calling thread for the holder's lifetime (CoInitializeEx, then CoUninitialize
// when that succeeded), through ole32.dll loaded on first use; when that library or its call
// cannot be found, the result is that load's error.
class ComApartment {
public:
    explicit ComApartment(DWORD flags = COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)
        : hr_(Initialize(flags)) {}
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    ~ComApartment() {
        if (SUCCEEDED(hr_))
            if (auto uninitialize =
                    Ole32Library().Function<decltype(&CoUninitialize)>("CoUninitialize"))
                uninitialize();
    }
    HRESULT Result() const { return hr_; }
    // COM is usable on this thread: set up here, or already in another apartment.
    bool Usable() const { return SUCCEEDED(hr_) || hr_ == RPC_E_CHANGED_MODE; }

private:
    static HRESULT Initialize(DWORD flags) {
        auto initialize = Ole32Library().Function<decltype(&CoInitializeEx)>("CoInitializeEx");
        if (initialize)
            return initialize(nullptr, flags);
        const DWORD error = GetLastError();
        return HRESULT_FROM_WIN32(error ? error : ERROR_PROC_NOT_FOUND);
    }

    HRESULT hr_;
};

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
