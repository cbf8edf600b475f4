/*
 * Tells whether Windows itself is 64-bit by asking for the machine's native architecture and
 * classing the answer.
 */
#include "setup/SetupHelper.h"
#include "platform/Log.h"
#include <shlobj.h>

bool Is64BitArchitecture(WORD processorArchitecture) {
    // ARM64 Windows runs x86 programs too, but counts as 32-bit here.
    return processorArchitecture == PROCESSOR_ARCHITECTURE_AMD64 ||
           processorArchitecture == PROCESSOR_ARCHITECTURE_IA64;
}

bool SetupHelper::Is64BitWindows() {
    typedef void(WINAPI * GetNativeSystemInfoFn)(LPSYSTEM_INFO);
    HMODULE kernel = GetModuleHandleW(L"kernel32");
    if (!kernel)
        return false;
    // To a 32-bit process on x64 Windows GetSystemInfo reports an x86 processor, this call AMD64;
    // where kernel32 lacks it, the answer is false.
    auto getNative = reinterpret_cast<GetNativeSystemInfoFn>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "GetNativeSystemInfo")));
    if (!getNative)
        return false;
    SYSTEM_INFO info = {};
    getNative(&info);
    return Is64BitArchitecture(info.wProcessorArchitecture);
}
