// A DLL built as the shipped ones are: it tells what its entry point ran, and in which order,
// through an environment variable of the process, which outlives the DLL's unloading.
#include <windows.h>
#include <string>

namespace {
wchar_t g_events[256];

void Note(const wchar_t* event) {
    if (g_events[0])
        lstrcatW(g_events, L" ");
    lstrcatW(g_events, event);
    SetEnvironmentVariableW(L"TP_ENTRY_EVENTS", g_events);
}

struct Noted {
    explicit Noted(const wchar_t* name) : name_(name) { Note(name_.c_str()); }
    ~Noted() { Note((L"~" + name_).c_str()); }
    std::wstring name_;
};

Noted g_first(L"first");
Noted g_second(L"second");
} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH)
        Note(L"attach");
    if (reason == DLL_PROCESS_DETACH)
        Note(L"detach");
    return TRUE;
}

// A function's static, made on the first call: it is undone before the DLL's globals.
extern "C" void __cdecl MakeLocal() {
    static Noted local(L"local");
}
