// The engine's only way to the window: calls carried onto the user-interface thread.
#pragma once

// Row status codes of UpdateStatus.
constexpr int STATUS_REFRESH = 0x5555;
constexpr int STATUS_INSTALLING = 0x6666;
constexpr int STATUS_DONE = 0x7777;
constexpr int STATUS_FAILED = 0x8888;

// Sent to the main window after the last package of an interactive run (wParam 0, lParam 0).
constexpr unsigned WM_INSTALL_FINISHED = 0x1234;

// Flag of PackageDoneCallback.
constexpr int PACKAGE_FAILED = 0;
constexpr int PACKAGE_SUCCEEDED = 1;

// Defined by the application (and by the tests), not by the engine. Each call is carried out on
// the user-interface thread and returns after it; after the window's teardown it is dropped.
namespace LayoutLink {
// Layout::Instance()->UpdateStatus(code, index)
void UpdateStatus(int code, int index);
// Layout::Instance()->UpdateProgress(done)
void UpdateProgress(int done);
// Layout::DestroyInstance()
void DestroyInstance();
} // namespace LayoutLink
