// The test programs' main. GoogleTest starts a watcher thread for every thread that first touches
// one of its thread-local values (the main thread's first assertion among them), and a short test
// often ends before that watcher has even started. Wine crashes the whole process (a segmentation
// fault in its own signal handling) when the process ends while one of its threads is still
// starting, so a test that passed would fail on its exit. main therefore returns only once every
// other thread of the process has started (its thread attach has run) or is gone.
#include <windows.h>

#include <gtest/gtest.h>
#include <tlhelp32.h>

namespace {

// Ids of the threads that have started and not yet ended; 0 marks a free slot.
constexpr int kSlots = 1024;
volatile LONG gStarted[kSlots];

void Mark(LONG from, LONG to) {
    for (volatile LONG& slot : gStarted)
        if (InterlockedCompareExchange(&slot, to, from) == from)
            return;
}

bool HasStarted(DWORD thread) {
    for (volatile LONG& slot : gStarted)
        if (static_cast<DWORD>(slot) == thread)
            return true;
    return false;
}

void NTAPI OnThread(PVOID, DWORD reason, PVOID) {
    const LONG self = static_cast<LONG>(GetCurrentThreadId());
    if (reason == DLL_THREAD_ATTACH)
        Mark(0, self);
    else if (reason == DLL_THREAD_DETACH)
        Mark(self, 0);
}

// Whether some thread of this process besides the caller is still starting or ending.
bool ThreadsInTransit() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return false;
    const DWORD process = GetCurrentProcessId(), self = GetCurrentThreadId();
    bool inTransit = false;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more && !inTransit;
         more = Thread32Next(snapshot, &entry))
        inTransit = entry.th32OwnerProcessID == process && entry.th32ThreadID != self &&
                    !HasStarted(entry.th32ThreadID);
    CloseHandle(snapshot);
    return inTransit;
}

// Bounded so that a thread the loader never announces cannot hold the program forever.
void AwaitThreadStarts() {
    const ULONGLONG deadline = GetTickCount64() + 10000;
    while (ThreadsInTransit() && GetTickCount64() < deadline)
        Sleep(1);
}

} // namespace

// The loader calls the program's TLS callbacks in every thread as it starts and ends.
extern "C" __attribute__((section(".CRT$XLY"), used)) const PIMAGE_TLS_CALLBACK tpThreadCallback =
    OnThread;

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    AwaitThreadStarts();
    return result;
}
