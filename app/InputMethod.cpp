#include "app/InputMethod.h"

#include "platform/SystemLibrary.h"

bool DisableThreadInputMethod() {
    // Kept to the process's end, as the program's other late libraries.
    static SystemLibrary* imm = new SystemLibrary(L"imm32.dll");
    auto disable = imm->Function<BOOL(WINAPI*)(DWORD)>("ImmDisableIME");
    return disable && disable(0) != FALSE; // 0: the calling thread
}
