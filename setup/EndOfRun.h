// The end of an install run, after its last package.
#pragma once

// The end of the run (installer key, shortcut, then WM_CLOSE in the silent course or
// WM_INSTALL_FINISHED), once per run: a second call does nothing.
void EndRunOnce();
// True once the end of the current run has begun.
bool RunEnded();

// Lets the next run end again; done when a run starts.
void ResetEndOfRun();
