// A mark that a package setup started by an installer is still running: a named event whose
// only handle is held by that setup process, so it exists exactly as long as the setup runs,
// also after the installer that started it has ended (a program the setup leaves running does
// not count: the installer that started the setup does not wait for it either).
#pragma once
#include <windows.h>

class RunningSetupMark {
public:
    // Gives the process (created suspended, not yet run) a handle to the mark that the
    // processes it starts do not inherit. This process keeps none. False when it could not be
    // given.
    static bool GiveTo(HANDLE process);
    // True while any process holds the mark (also one of another user that cannot be opened).
    static bool Present();
};
