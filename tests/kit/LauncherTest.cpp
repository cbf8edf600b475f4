// The launcher's window lists the programs of the TidepointLauncher.ini beside it and starts them.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>

#include "tests/kit/KitFixture.h"

using namespace kittest;

namespace {

// These ids must match the controls of the launcher's window; its start button is IDOK.
constexpr int kListId = 100;
constexpr int kStatusId = 103;
const wchar_t kTitle[] = L"BRUX Tidepoint Launcher";

// Reads the list of another process. This works because the system carries the standard list box
// messages, with their text buffers, across the process boundary.
std::vector<std::wstring> ListRows(HWND w) {
    std::vector<std::wstring> rows;
    HWND list = GetDlgItem(w, kListId);
    LRESULT n = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        LRESULT len = SendMessageW(list, LB_GETTEXTLEN, i, 0);
        // LB_GETTEXTLEN leaves out the terminator but LB_GETTEXT writes it, so the row gets one
        // character more and is trimmed afterwards.
        std::wstring row(static_cast<size_t>(len) + 1, L'\0');
        SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(&row[0]));
        row.resize(static_cast<size_t>(len));
        rows.push_back(row);
    }
    return rows;
}

// A launcher copy in its own folder, with the INI given.
struct LauncherCopy {
    // A null ini means that no INI file is written at all. The accented folder name makes each
    // test also run the launcher from a path outside ASCII.
    explicit LauncherCopy(const std::wstring* ini) : dir(L"launcher \u00e9") {
        exe = dir.path() + L"TidepointLauncher.exe";
        CopyFileW((Kit() + L"Launcher\\TidepointLauncher.exe").c_str(), exe.c_str(), FALSE);
        if (ini)
            WriteUtf16(dir.path() + L"TidepointLauncher.ini", *ini);
    }
    TempFolder dir;
    std::wstring exe;
};

// The message is posted so that the test does not block on the window. A launcher that stays open
// fails here with 259 instead of 0.
void CloseAndWait(Process& p, HWND w) {
    PostMessageW(w, WM_CLOSE, 0, 0);
    EXPECT_EQ(p.Wait(), 0u);
}

} // namespace

TEST(Launcher, ListsTheEntriesUpToCount) {
    // Five sections give three rows: 3 has no name and is skipped, 4 has no version and shows its
    // name alone, and 5 lies beyond Count.
    const std::wstring ini =
        L"[TidepointLauncher]\r\nCount=4\r\n"
        L"[1]\r\nName=BRUX Tidepoint Viewer\r\nVersion=1.0\r\nLink=C:\\x\\TidepointViewer.exe\r\n"
        L"[2]\r\nName=BRUX Tidepoint \u00c9diteur "
        L"\u4e2d\u6587\r\nVersion=2.1\r\nLink=C:\\x\\e.exe\r\n"
        L"[3]\r\nVersion=9\r\nLink=C:\\x\\nameless.exe\r\n"
        L"[4]\r\nName=No Version\r\nLink=C:\\x\\n.exe\r\n"
        L"[5]\r\nName=Left from an earlier run\r\nVersion=0.1\r\n";
    LauncherCopy copy(&ini);
    Process p(copy.exe, L"");
    ASSERT_TRUE(p.started());
    HWND w = WaitForWindow(p.pid(), kTitle);
    ASSERT_NE(w, nullptr);
    const std::vector<std::wstring> expected = {L"BRUX Tidepoint Viewer 1.0",
                                                L"BRUX Tidepoint \u00c9diteur \u4e2d\u6587 2.1",
                                                L"No Version"};
    EXPECT_EQ(ListRows(w), expected);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, IDOK)));
    CloseAndWait(p, w);
}

TEST(Launcher, WithoutProgramsThereIsNothingToStart) {
    const std::wstring zero = L"[TidepointLauncher]\r\nCount=0\r\n[1]\r\nName=Stale\r\n";
    const std::wstring bad = L"[TidepointLauncher]\r\nCount=many\r\n[1]\r\nName=Stale\r\n";
    // No file, a count of zero and a count that is not a number must all look the same, and
    // "Stale" must not show up. The cast gives the list elements one common type.
    for (const std::wstring* ini : {static_cast<const std::wstring*>(nullptr), &zero, &bad}) {
        // The copy is declared before the process, so the process is destroyed first and the
        // program has ended before its folder goes.
        LauncherCopy copy(ini);
        Process p(copy.exe, L"");
        ASSERT_TRUE(p.started());
        HWND w = WaitForWindow(p.pid(), kTitle);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(ListRows(w).empty());
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, IDOK)));
        EXPECT_EQ(WindowText(GetDlgItem(w, kStatusId)), L"No Tidepoint programs are installed.");
        CloseAndWait(p, w);
    }
}

TEST(Launcher, StartsTheChosenProgram) {
    // Spaces, "&" and parentheses mean something to a command shell, so a link passed through one
    // without quoting would break.
    TempFolder programs(L"programs \u00e9 & (x)");
    const std::wstring viewer = programs.path() + L"TidepointViewer.exe";
    ASSERT_TRUE(CopyFileW((Kit() + L"Viewer\\Payload\\TidepointViewer.exe").c_str(), viewer.c_str(),
                          FALSE));
    const std::wstring ini = L"[TidepointLauncher]\r\nCount=2\r\n"
                             L"[1]\r\nName=Missing\r\nVersion=1\r\nLink=" +
                             programs.path() +
                             L"Missing.exe\r\n"
                             L"[2]\r\nName=BRUX Tidepoint Viewer\r\nVersion=1.0\r\nLink=" +
                             viewer + L"\r\n";
    LauncherCopy copy(&ini);
    Process p(copy.exe, L"");
    ASSERT_TRUE(p.started());
    HWND w = WaitForWindow(p.pid(), kTitle);
    ASSERT_NE(w, nullptr);
    HWND list = GetDlgItem(w, kListId);
    HWND start = GetDlgItem(w, IDOK);

    // LB_SETCURSEL sends no LBN_SELCHANGE, so the launcher has to read the selection at the click.
    // Rows count from 0: row 0 is section [1], whose program does not exist.
    SendMessageW(list, LB_SETCURSEL, 0, 0);
    // BM_CLICK is sent, not posted, so the click has been handled when it returns and the status
    // can be read at once.
    SendMessageW(start, BM_CLICK, 0, 0);
    EXPECT_EQ(WindowText(GetDlgItem(w, kStatusId)), L"Missing is not installed.");

    SendMessageW(list, LB_SETCURSEL, 1, 0);
    SendMessageW(start, BM_CLICK, 0, 0);
    // The launcher starts the viewer, so its pid is unknown here and the window is found by the
    // program's path.
    HWND started = WaitForWindowOfProgram(viewer, L"BRUX Tidepoint Viewer");
    ASSERT_NE(started, nullptr);
    EXPECT_EQ(WindowText(GetDlgItem(w, kStatusId)), L"BRUX Tidepoint Viewer started.");
    PostMessageW(started, WM_CLOSE, 0, 0);
    CloseAndWait(p, w);
}
