// Start-up steps that need no window, run ahead on one helper thread while the first window is
// made and the skins decode, in the order FormCreate gives them: the running launcher and its
// uninstaller closed; the language library loaded when there is a window to show; then, once
// every skin the main window loads before the driver-service step has decoded (so that a skin
// error still ends start-up before it), the driver-service step and the package catalogue.
// FormCreate waits for each at its own step; without Start it runs them itself.
#pragma once
#include <cstddef>

namespace StartupAhead {

// skinsFirst: how many of the decoding-ahead files the main window loads before the
// driver-service step; 0 when no skin is loaded (the silent course).
void Start(size_t skinsFirst);

// FormCreate's first two steps. True when they ran ahead (an error of theirs is raised here);
// false when the caller runs them.
bool TakeClosedWindows();

// The driver-service step and the catalogue. True when they ran ahead (waits for them; an
// error of theirs is raised here); false when the caller runs them.
bool TakeCatalogue();

// True when TakeCatalogue handed over a catalogue the helper made (for tests); false before,
// after Finish, and when the caller made its own.
bool CatalogueTakenAhead();

// Waits for the helper and ends it. A catalogue filled ahead that FormCreate never reached
// is emptied again.
void Finish();

} // namespace StartupAhead
