// A DLL from the system folder, loaded at run time by its full path and freed on destruction.
// For the libraries the executable must not import statically (msimg32, comctl32, uxtheme,
// windowscodecs, version).
#pragma once
#include "platform/Handles.h"
#include <string>

class SystemLibrary {
public:
    explicit SystemLibrary(const wchar_t* FileName);

    bool Loaded() const { return static_cast<bool>(module_); }
    HMODULE Handle() const { return module_.get(); }

    // The export of that name as a function pointer of type F, or null.
    template <class F> F Proc(const char* Name) const {
        if (!module_)
            return nullptr;
        return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module_.get(), Name)));
    }

private:
    UniqueModule module_;
};
