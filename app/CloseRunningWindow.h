// Closing a running launcher or launcher uninstaller before the installer goes on.
#pragma once
#include <string>

// Closes the top-level window with exactly this title; ends its process only when that process
// is our launcher or its uninstaller and the window did not go away.
void CloseRunningWindow(const std::wstring& title);
