// Module state shared by the engine's own files (not for the window or the application).
#pragma once
#include <string>
#include <vector>

namespace engine_state {
// Folder of the catalogued launcher record, set by FindPackages; kept after DestroyInstance so a
// running worker never needs the released table.
std::wstring& CataloguedLauncherFolder();
// Suitable package folders the catalogue had no room for, set by FindPackages.
std::vector<std::wstring>& LeftOutFolders();
// Marks of the current run (set by the worker and the end of the run), read by RunResult.
void NoteFailure();
void NoteRestartRequired();
// A setup ended with 1618.
void NoteAnotherInstallation();
// The end of the run reached its end message: a stop after this does not cancel the run.
void NoteRunFinished();
void ResetRunResult();
// The text of whatever exception reached a catch-all; call only inside a catch block.
std::wstring CurrentExceptionText();
} // namespace engine_state
