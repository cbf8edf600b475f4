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
// Failure and restart-needed marks of the current run (set by the worker and PackageDone).
void NoteFailure();
void NoteRestartRequired();
void ResetRunResult();
// The text of whatever exception reached a catch-all; call only inside a catch block.
std::wstring CurrentExceptionText();
} // namespace engine_state
