// What the main window does when Windows ends the session: during a run it holds the end up
// (the user or another program may still cancel it) and leaves the run alone; only when the
// session really ends does it stop the run, waiting for the step in hand as long as Windows
// waits for the program.
#pragma once
#include <windows.h>

class SessionEnd {
public:
    // The answer to WM_QUERYENDSESSION: false during a run, with the reason Windows shows; true
    // once the run's work is over.
    static bool Query(HWND window);
    // WM_ENDSESSION. Ending false (the end was cancelled) changes nothing. Ending true stops a
    // running install and waits for it to leave the step in hand, at most WaitLimit(). True
    // when no worker runs any more.
    static bool Ended(HWND window, bool ending);
    // How long Windows waits for a program once the session ends ("WaitToKillAppTimeout",
    // 5 s unless set), less a margin for the last lines of the log.
    static DWORD WaitLimit();
};
