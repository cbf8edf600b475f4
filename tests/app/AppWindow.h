// The installer's main window built on the kit's skins beside the test executable, with a
// catalogue the test chooses, plus pixel and pointer helpers.
#pragma once
#include "tests/support/ScreenLock.h"
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/ExecutableFolder.h"
#include "app/Layout.h"
#include "app/TfrmInstallTidepoint.h"
#include "controls/GsButton.h"
#include "controls/GsImage.h"
#include "platform/TApplication.h"
#include "platform/TBitmap.h"
#include "platform/TLabel.h"
#include "platform/TPicture.h"
#include "setup/Folders.h"
#include "setup/SetupHelper.h"
#include "tests/controls/WindowTestSupport.h"
#include "tests/support/TestEnv.h"

namespace apptest {

// The language library reads the override once, when it is first used by the process.
inline void UseLanguage(const wchar_t* tag) {
    SetEnvironmentVariableW(L"TIDEPOINT_LANG", tag);
}

// The folder of the test executable, with "\": the skins and LangFiles lie there.
inline std::wstring ExeFolder() {
    return ExecutableFolder();
}

using testenv::ScreenLock;

struct Row {
    std::wstring name;
    std::wstring version;
    bool installed;
};

// Three packages, the middle one installed: two to install.
inline const std::vector<Row> kThreeRows = {
    {L"BRUX Tidepoint Viewer", L"1.0", false},
    {L"BRUX Tidepoint Editor", L"2.5", true},
    {L"BRUX Tidepoint Mobile", L"3.1", false},
};

// A window test in English that holds the screen while it runs.
class EnglishWindowTest : public ::testing::Test {
protected:
    void SetUp() override { UseLanguage(L"en"); }
    ScreenLock lock;
};

// Package records of the test's own choosing. An installed row gets its registry key (a name
// unique to this process, removed again); the server package gets its folder instead.
class Catalogue {
public:
    explicit Catalogue(const std::vector<Row>& rows) : root_(testenv::UniqueName(L"TpAppTest")) {
        delete[] Packages;
        Packages = new PackageInfo[MaxPackages]();
        PackageCount = static_cast<int>(rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            PackageInfo& p = Packages[i];
            const std::wstring sub = root_ + L"\\P" + std::to_wstring(i);
            wcsncpy(p.Name, rows[i].name.c_str(), PATH_BUFFER_UNITS - 1);
            wcsncpy(p.Version, rows[i].version.c_str(), PATH_BUFFER_UNITS - 1);
            const bool server = rows[i].name == ServerPackageName;
            const std::wstring v1 = server ? sub : L"HKEY_LOCAL_MACHINE\\SOFTWARE\\" + sub;
            wcsncpy(p.Version1RegistryPath, v1.c_str(), PATH_BUFFER_UNITS - 1);
            if (!rows[i].installed)
                continue;
            if (server) {
                const std::wstring folder = ProgramFilesFolder() + L"\\" + sub;
                SetupHelper::CreateDirectoryChain(folder);
                folders_.push_back(folder);
            } else {
                HKEY key = nullptr;
                const std::wstring path = L"SOFTWARE\\" + sub + L"\\" + rows[i].version;
                if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_WRITE,
                                    nullptr, &key, nullptr) == ERROR_SUCCESS)
                    RegCloseKey(key);
            }
        }
    }
    ~Catalogue() {
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, (L"SOFTWARE\\" + root_).c_str());
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, (L"SOFTWARE\\" + root_).c_str());
        for (const std::wstring& f : folders_) {
            RemoveDirectoryW(f.c_str());
            RemoveDirectoryW(f.substr(0, f.find_last_of(L'\\')).c_str());
        }
        delete[] Packages;
        Packages = nullptr;
        PackageCount = 0;
    }
    Catalogue(const Catalogue&) = delete;
    Catalogue& operator=(const Catalogue&) = delete;

private:
    std::wstring root_;
    std::vector<std::wstring> folders_;
};

// Waits until the window has no paint pending (it was shown and painted).
inline bool Settle(HWND hwnd) {
    bool ok = wintest::PumpUntil(
        [&] { return IsWindowVisible(hwnd) && !GetUpdateRect(hwnd, nullptr, FALSE); }, 5000);
    wintest::PumpFor(50);
    return ok;
}

// The main form built by the layout in FormCreate's order, from the catalogue set up before.
class MainWindow {
public:
    MainWindow() {
        Application->Initialize();
        form = new TfrmInstallTidepoint(Application);
        frmInstallTidepoint = form;
        layout = Layout::Instance();
        layout->CreateBackground();
        layout->CreateButtons();
        layout->CreateProgressBar();
        layout->CreatePercentLabel();
        layout->CreatePackageList();
        if (PackageCount == 0)
            layout->DisableInstallButton();
    }
    ~MainWindow() {
        Layout::DestroyInstance();
        delete form;
        frmInstallTidepoint = nullptr;
        wintest::Pump();
    }
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Shows the window above every other one and waits for its first paint.
    bool Show() {
        form->Show();
        SetWindowPos(form->Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        return Settle(form->Handle());
    }
    HWND Handle() const { return form->Handle(); }

    TfrmInstallTidepoint* form = nullptr;
    Layout* layout = nullptr;
};

// The whole window as its own surface holds it (other windows on the screen do not matter).
class WindowPixels {
public:
    explicit WindowPixels(HWND hwnd) {
        RECT rc;
        GetWindowRect(hwnd, &rc);
        w_ = rc.right - rc.left;
        h_ = rc.bottom - rc.top;
        HDC wdc = GetWindowDC(hwnd);
        Copy(wdc, 0, 0);
        ReleaseDC(hwnd, wdc);
    }
    // A rectangle of the screen as it is composed.
    WindowPixels(int x, int y, int w, int h) : w_(w), h_(h) {
        HDC sdc = GetDC(nullptr);
        Copy(sdc, x, y);
        ReleaseDC(nullptr, sdc);
    }

    int Width() const { return w_; }
    int Height() const { return h_; }
    COLORREF At(int x, int y) const { return px_[static_cast<size_t>(y) * w_ + x]; }
    bool operator==(const WindowPixels& o) const {
        return w_ == o.w_ && h_ == o.h_ && px_ == o.px_;
    }

    // Pixels of exactly colour c inside r (clipped to the picture).
    std::vector<POINT> Where(COLORREF c, RECT r) const {
        std::vector<POINT> out;
        for (int y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, h_); ++y)
            for (int x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, w_); ++x)
                if (At(x, y) == c)
                    out.push_back(POINT{x, y});
        return out;
    }

private:
    void Copy(HDC src, int x, int y) { px_ = testenv::ReadPixels(src, x, y, w_, h_); }

    int w_ = 0, h_ = 0;
    std::vector<COLORREF> px_;
};

inline RECT BoundsOf(const TControl* c) {
    return RECT{c->Left(), c->Top(), c->Left() + c->Width(), c->Top() + c->Height()};
}

// Columns [first, last] holding pixels of exactly colour c when text is drawn alone, on white,
// in font at x = 0 (fully covered pixels of anti-aliased text keep the font's colour).
inline std::pair<int, int> InkColumnsAlone(HFONT font, const std::wstring& text, COLORREF c) {
    const int w = 1200, h = 60;
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ oldBitmap = SelectObject(dc, dib);
    PatBlt(dc, 0, 0, w, h, WHITENESS);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetTextColor(dc, c);
    SetBkMode(dc, TRANSPARENT);
    RECT r{0, 0, w, h};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_NOPREFIX | DT_SINGLELINE);
    GdiFlush();
    const auto* p = static_cast<const DWORD*>(bits);
    const DWORD want = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    int first = -1, last = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((p[y * w + x] & 0xFFFFFF) == want) {
                if (first < 0 || x < first)
                    first = x;
                last = std::max(last, x);
            }
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(dib);
    DeleteDC(dc);
    return {first, last};
}

// A label's text is on the window whole: the pixels of its colour around the label span the
// same columns as the text drawn alone in its font, counted from the label's left edge.
inline void ExpectWholeText(const WindowPixels& px, TControl* label) {
    const COLORREF c = label->Font()->Color();
    const auto alone = InkColumnsAlone(label->Font()->Handle(), label->Caption(), c);
    const RECT b = BoundsOf(label);
    const RECT around{b.left - 8, b.top - 3, b.right + 40, b.bottom + 3};
    const std::vector<POINT> ink = px.Where(c, around);
    ASSERT_FALSE(ink.empty()) << "no text of " << testing::PrintToString(label->Caption());
    const RECT drawn = wintest::Bounds(ink);
    EXPECT_EQ(drawn.left - b.left, alone.first) << testing::PrintToString(label->Caption());
    EXPECT_EQ(drawn.right - 1 - b.left, alone.second)
        << "text cut short or moved: " << testing::PrintToString(label->Caption());
}

// Colour of a 32-bit skin pixel with straight alpha: (b, g, r, a) bytes.
inline uint32_t SkinPixel(TBitmap* bitmap, int x, int y) {
    uint32_t v;
    std::memcpy(&v, static_cast<const uint8_t*>(bitmap->ScanLine(y)) + x * 4, 4);
    return v;
}

// True when two 32-bit pictures hold the same pixels.
inline bool SamePixels(TBitmap* a, TBitmap* b) {
    if (a->Width() != b->Width() || a->Height() != b->Height() || a->Empty())
        return false;
    for (int y = 0; y < a->Height(); ++y)
        if (std::memcmp(a->ScanLine(y), b->ScanLine(y), size_t(a->Width()) * 4) != 0)
            return false;
    return true;
}

// Runs xdotool with the arguments on a thread of its own while this thread handles messages
// (a move loop or a modal dialog may run here meanwhile).
inline bool PointerScript(const std::wstring& args, int timeoutMs = 10000) {
    std::atomic<bool> done{false};
    std::atomic<bool> ok{false};
    std::thread t([&] {
        ok = wintest::pointer::Xdotool(args);
        done = true;
    });
    wintest::PumpUntil([&] { return done.load(); }, timeoutMs);
    t.join();
    wintest::PumpFor(100);
    return ok.load();
}

// Screen coordinates of a point in a window's client area, as xdotool arguments.
inline std::wstring ScreenXY(HWND hwnd, int x, int y) {
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    return std::to_wstring(p.x) + L" " + std::to_wstring(p.y);
}

} // namespace apptest
