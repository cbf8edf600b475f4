// The entry point of the small DLLs, in place of the C runtime's start-up: that sets up what they
// never use (thread-local storage, the runtime's exit table) and costs each load about a
// millisecond under Wine. This one runs the static constructors on attach, then DllMain (the
// DLL's own, or the runtime library's empty one), and on detach what the constructors
// registered to run at exit, last first.
#include <windows.h>

namespace {
using ExitFunction = void (*)();
constexpr LONG kMaxExits = 32;
ExitFunction g_exits[kMaxExits];
LONG g_exitCount = 0; // may pass kMaxExits: the calls beyond it were refused

// The linker's list: a count or -1, the constructors, a null.
extern "C" ExitFunction __CTOR_LIST__[];

void RunConstructors() {
    size_t n = reinterpret_cast<size_t>(__CTOR_LIST__[0]);
    if (n == static_cast<size_t>(-1))
        for (n = 0; __CTOR_LIST__[n + 1]; ++n) {
        }
    for (size_t i = n; i >= 1; --i)
        __CTOR_LIST__[i]();
}

void RunExits() {
    LONG n = g_exitCount < kMaxExits ? g_exitCount : kMaxExits;
    while (n > 0)
        g_exits[--n]();
    g_exitCount = 0;
}
} // namespace

extern "C" {
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);

// Replaces the process-wide atexit: what a DLL registers runs when the DLL is unloaded.
int __cdecl atexit(ExitFunction f) {
    LONG slot = InterlockedIncrement(&g_exitCount) - 1;
    if (slot >= kMaxExits)
        return -1;
    g_exits[slot] = f;
    return 0;
}

BOOL WINAPI TpDllEntry(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH)
        RunConstructors();
    BOOL ok = DllMain(instance, reason, reserved);
    if (reason == DLL_PROCESS_DETACH || (reason == DLL_PROCESS_ATTACH && !ok))
        RunExits();
    return ok;
}
}
