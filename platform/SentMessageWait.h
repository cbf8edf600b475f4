// Waiting on a thread that owns windows: messages other threads send to it are handled during
// the wait, so a thread (or another program) that sends to one of its windows while it waits
// never blocks it, nor it them. Nothing posted is taken from the queue.
#pragma once
#include <windows.h>

// WAIT_OBJECT_0 once the handle is signalled, WAIT_TIMEOUT after milliseconds (INFINITE: never),
// WAIT_FAILED when the wait cannot be made.
DWORD WaitHandlingSentMessages(HANDLE handle, DWORD milliseconds);
