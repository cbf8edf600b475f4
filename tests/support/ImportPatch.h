// Points one import of the running executable at another function: the test stand-ins make the
// installer's own calls fail or act at a chosen point, and unit tests make a system call of the
// test executable fail.
#pragma once
#include <windows.h>

#include <cstring>

// Points the executable's import of NAME from DLL at hook; the original is returned (null when
// the executable does not import it by name).
inline void* PatchImport(const char* dll, const char* name, void* hook) {
    auto base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
    auto dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!dir.VirtualAddress)
        return nullptr;
    for (auto imp = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress);
         imp->Name; ++imp) {
        if (lstrcmpiA(reinterpret_cast<const char*>(base + imp->Name), dll) != 0 ||
            !imp->OriginalFirstThunk)
            continue;
        auto names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + imp->OriginalFirstThunk);
        auto slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + imp->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            auto byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (strcmp(reinterpret_cast<const char*>(byName->Name), name) != 0)
                continue;
            DWORD old = 0;
            VirtualProtect(&slots->u1.Function, sizeof(void*), PAGE_READWRITE, &old);
            void* original = reinterpret_cast<void*>(slots->u1.Function);
            slots->u1.Function = reinterpret_cast<ULONG_PTR>(hook);
            VirtualProtect(&slots->u1.Function, sizeof(void*), old, &old);
            return original;
        }
    }
    return nullptr;
}

// Patches real's import to hook and keeps the original in real.
template <class Fn> void InstallImportHook(Fn& real, const char* dll, const char* name, Fn hook) {
    void* original = PatchImport(dll, name, reinterpret_cast<void*>(hook));
    if (original)
        real = reinterpret_cast<Fn>(original);
}

// The same for as long as it lives: real calls the original meanwhile, and the import is pointed
// back at it at the end.
template <class Fn> class ScopedImportHook {
public:
    ScopedImportHook(Fn& real, const char* dll, const char* name, Fn hook)
        : real_(real), dll_(dll), name_(name),
          original_(PatchImport(dll, name, reinterpret_cast<void*>(hook))) {
        if (original_)
            real_ = reinterpret_cast<Fn>(original_);
    }
    ~ScopedImportHook() {
        if (original_)
            PatchImport(dll_, name_, original_);
    }
    ScopedImportHook(const ScopedImportHook&) = delete;
    ScopedImportHook& operator=(const ScopedImportHook&) = delete;
    bool Patched() const { return original_ != nullptr; }

private:
    Fn& real_;
    const char* dll_;
    const char* name_;
    void* original_;
};
