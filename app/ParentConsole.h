// Text for whoever started the program from a command prompt: a GUI program has no console of
// its own, but it can write to its parent's.
#pragma once
#include <string>

// Output redirected to a file or a pipe gets the text as UTF-8; otherwise the console of the
// parent process (attached to when there is one) gets it as it is. False when there is neither,
// or the text could not be written whole.
bool WriteToParentConsole(const std::wstring& text);
