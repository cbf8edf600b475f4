// A mark that a package setup started by an installer is still running: a named event whose
// only handles are held by that setup process (and the processes it lets inherit it), so it
// exists exactly as long as they run, also after the installer that started it has ended.
#pragma once
#include <windows.h>

class RunningSetupMark {
public:
    // Gives the process (created suspended, not yet run) a handle to the mark, inheritable by
    // the processes it starts. This process keeps none. False when it could not be given.
    static bool GiveTo(HANDLE process);
    // True while any process holds the mark (also one of another user that cannot be opened).
    static bool Present();
};
