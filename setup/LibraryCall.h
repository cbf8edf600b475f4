// A call into a library of the distribution (a package's probe, the support library beside the
// installer), watched while it lasts. Such a library runs in this process and may end it: by
// ExitProcess, abort (an exception left it), ending the calling thread, a crash, or by never
// returning. Each of these ends the installer with RUN_FAILED once the log names the library
// and the step; the library stays loaded.
#pragma once
#include <windows.h>
#include <memory>
#include <string>

// How long one call into such a library may take.
constexpr DWORD LIBRARY_CALL_TIME_LIMIT_MS = 60000;

enum class LibraryFailure {
    Ended,   // the process or the calling thread ended inside the call
    Crashed, // an exception nobody handles arose inside the call
    Hung,    // the call had not returned within its time limit
};

struct LibraryCallInfo {
    std::wstring Library; // full path
    std::wstring Step;    // what was asked: "IsSupported", "InstallDriverService", "loading it"
    DWORD TimeLimitMs = LIBRARY_CALL_TIME_LIMIT_MS;
};

// What follows once a failure is known (and, but for a crash, logged). The default ends the
// process with RUN_FAILED; a handler that returns lets the process go on.
typedef void (*LibraryFailureHandler)(LibraryFailure what, const LibraryCallInfo& call);

class LibraryCall {
public:
    // Watches the calling thread from here to the destructor.
    LibraryCall(const std::wstring& library, const std::wstring& step,
                DWORD timeLimitMs = LIBRARY_CALL_TIME_LIMIT_MS);
    ~LibraryCall();
    LibraryCall(const LibraryCall&) = delete;
    LibraryCall& operator=(const LibraryCall&) = delete;

    // The call the calling thread is inside, or null.
    static const LibraryCallInfo* Current();
    // The failure of the calling thread's current call, once: logged (a crash has its own
    // line), then handed to the handler. False when there is no call or it failed already.
    static bool FailCurrent(LibraryFailure what);

    // Null restores the default.
    static void SetFailureHandler(LibraryFailureHandler handler);
    static LibraryFailureHandler FailureHandler();
    // The default handler: ends the process with RUN_FAILED.
    static void EndProcess(LibraryFailure what, const LibraryCallInfo& call);
    // How many times a thread to watch the calls was started: once in a process, at its first
    // call (for tests).
    static unsigned WatchThreadsStarted();

    struct State;

private:
    std::shared_ptr<State> state_;
    void* previous_ = nullptr;
};

// The log line of a failure (without the crash's own line).
std::wstring LibraryFailureText(LibraryFailure what, const LibraryCallInfo& call);
