#include "platform/SentMessageWait.h"

DWORD WaitHandlingSentMessages(HANDLE handle, DWORD milliseconds) {
    const DWORD start = GetTickCount();
    while (true) {
        const DWORD elapsed = GetTickCount() - start;
        const DWORD left = milliseconds == INFINITE  ? INFINITE
                           : elapsed >= milliseconds ? 0
                                                     : milliseconds - elapsed;
        const DWORD r = MsgWaitForMultipleObjects(1, &handle, FALSE, left, QS_SENDMESSAGE);
        if (r == WAIT_OBJECT_0 || r == WAIT_TIMEOUT)
            return r;
        if (r != WAIT_OBJECT_0 + 1)
            return WAIT_FAILED;
        // Peeking delivers the sent messages; the posted ones stay where they are.
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}
