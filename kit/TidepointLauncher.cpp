// TidepointLauncher.exe: lists the programs of the TidepointLauncher.ini beside it and starts
// the chosen one.
#include "kit/KitCommon.h"

#include <shellapi.h>
#include <string>
#include <vector>

namespace {

constexpr int kListId = 100;
constexpr int kStatusId = 103;
constexpr int kMaxEntries = 1000;

struct Entry {
    std::wstring name, version, link;
};

// Kept in the same order as the list box rows: StartSelected uses the selected row number as the
// index here.
std::vector<Entry> g_entries;

// Sections "1" to [TidepointLauncher] Count; higher ones left from earlier runs do not count.
std::vector<Entry> ReadEntries(const std::wstring& ini) {
    std::vector<Entry> out;
    int count = kit::ReadIniInt(ini, L"TidepointLauncher", L"Count");
    // Limits the work for a very large Count; a missing or non-numeric one is read as 0 and gives
    // an empty list.
    if (count > kMaxEntries)
        count = kMaxEntries;
    for (int i = 1; i <= count; ++i) {
        const std::wstring section = std::to_wstring(i);
        Entry e{kit::ReadIni(ini, section, L"Name"), kit::ReadIni(ini, section, L"Version"),
                kit::ReadIni(ini, section, L"Link")};
        // Nameless sections are dropped before the rows are made, so rows and entries still match.
        if (!e.name.empty())
            out.push_back(e);
    }
    return out;
}

void SetStatus(HWND w, const std::wstring& text) {
    SetDlgItemTextW(w, kStatusId, text.c_str());
}

void StartSelected(HWND w) {
    LRESULT sel = SendDlgItemMessageW(w, kListId, LB_GETCURSEL, 0, 0);
    // LB_ERR means no selection; the size check keeps the index valid for an empty list too.
    if (sel == LB_ERR || static_cast<size_t>(sel) >= g_entries.size()) {
        SetStatus(w, L"Choose a program first.");
        return;
    }
    const Entry& e = g_entries[static_cast<size_t>(sel)];
    DWORD attr = GetFileAttributesW(e.link.c_str());
    // Checked at each start rather than when the list is built, so a program removed meanwhile is
    // reported as not installed. A folder is refused because "open" would show it in Explorer.
    if (e.link.empty() || attr == INVALID_FILE_ATTRIBUTES || (attr & FILE_ATTRIBUTE_DIRECTORY)) {
        SetStatus(w, e.name + L" is not installed.");
        return;
    }
    // Needs a variable of its own: sei keeps only a pointer into it until ShellExecuteExW returns.
    // The program starts with its own folder as the current one.
    const std::wstring folder = kit::FolderOf(e.link);
    SHELLEXECUTEINFOW sei{};
    sei.cbSize = sizeof(sei);
    // NO_UI suppresses the system's error box, since the status line tells the result. NOASYNC
    // makes the call finish its work before it returns.
    sei.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    sei.hwnd = w;
    sei.lpVerb = L"open";
    sei.lpFile = e.link.c_str();
    sei.lpDirectory = folder.empty() ? nullptr : folder.c_str();
    sei.nShow = SW_SHOWNORMAL;
    SetStatus(w,
              ShellExecuteExW(&sei) ? e.name + L" started." : e.name + L" could not be started.");
}

void Build(HWND w) {
    kit::CreateChild(w, L"STATIC", L"Installed Tidepoint programs:", 0, 12, 12, 416, 18, -1);
    // LBS_NOTIFY is needed for the double-click message. LBS_SORT must stay out, or rows would no
    // longer match g_entries.
    HWND list = kit::CreateChild(w, L"LISTBOX", L"",
                                 WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 12,
                                 34, 416, 196, kListId, WS_EX_CLIENTEDGE);
    kit::CreateChild(w, L"STATIC", L"", SS_LEFTNOWORDWRAP | SS_ENDELLIPSIS, 12, 246, 236, 18,
                     kStatusId);
    // IDOK and IDCANCEL let Enter and Esc, translated by IsDialogMessageW, act like the two
    // buttons.
    HWND start = kit::CreateChild(w, L"BUTTON", L"Start", WS_TABSTOP | BS_DEFPUSHBUTTON, 256, 242,
                                  80, 26, IDOK);
    kit::CreateChild(w, L"BUTTON", L"Close", WS_TABSTOP | BS_PUSHBUTTON, 348, 242, 80, 26,
                     IDCANCEL);

    g_entries = ReadEntries(kit::ProgramFolder() + L"TidepointLauncher.ini");
    for (const auto& e : g_entries) {
        const std::wstring row = e.version.empty() ? e.name : e.name + L" " + e.version;
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
    }
    if (g_entries.empty()) {
        // Works only once the status control exists, so the controls are created before the
        // entries are read.
        SetStatus(w, L"No Tidepoint programs are installed.");
        EnableWindow(start, FALSE);
    } else {
        // Selects the first row so that Start works without a click in the list.
        SendMessageW(list, LB_SETCURSEL, 0, 0);
    }
    SetFocus(list);
}

LRESULT CALLBACK WndProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CREATE:
        Build(w);
        return 0;
    case WM_COMMAND:
        // The list also reports selection changes under the same id; without the HIWORD test,
        // merely selecting a row would start its program.
        if (LOWORD(wp) == IDOK || (LOWORD(wp) == kListId && HIWORD(wp) == LBN_DBLCLK))
            StartSelected(w);
        else if (LOWORD(wp) == IDCANCEL)
            DestroyWindow(w);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(w, msg, wp, lp);
}

} // namespace

int WINAPI wWinMain(HINSTANCE inst, HINSTANCE, LPWSTR, int show) {
    // LauncherRemoval finds a running launcher by this exact title, so the title and
    // kLauncherTitle have to change together.
    const kit::MainWindow window{L"TidepointLauncherWindow",
                                 L"BRUX Tidepoint Launcher",
                                 WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                                 {440, 280},
                                 WndProc};
    return kit::RunMainWindow(inst, window, show) ? 0 : 1;
}
