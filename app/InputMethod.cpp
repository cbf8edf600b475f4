#include "app/InputMethod.h"

#include <windows.h>

bool DisableThreadInputMethod() {
    using ImmDisableIMEProc = BOOL(WINAPI*)(DWORD);
    // The user-interface library has normally loaded it already; otherwise only the system's.
    HMODULE imm = GetModuleHandleW(L"imm32.dll");
    if (!imm)
        imm = LoadLibraryExW(L"imm32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    auto disable = imm ? reinterpret_cast<ImmDisableIMEProc>(
                             reinterpret_cast<void*>(GetProcAddress(imm, "ImmDisableIME")))
                       : nullptr;
    return disable && disable(0) != FALSE; // 0: the calling thread
}
