// Start-up: from process start to the first paint of the main window with its skin, against a
// plain Win32 hello window and an NSIS installer whose window of the same size shows a
// background picture (bench/startup/NsisPeer.nsi, built by bench/nsis-peers.sh), in rotated runs in
// one warm prefix. Also the peak working set of the idle windows. Then the same against the hello
// window at 200 % display scale (the prefix's LogPixels at 192 while those run; both windows
// aware of it). Run from <build>/bench: the kit is <build>/kit.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/BenchTiming.h"

namespace {

struct Program {
    const char* name;
    std::wstring exe;
    std::wstring folder;
    const wchar_t* title;
    POINT probe; // a client point the first paint turns green
};

struct Sample {
    double ms = -1;
    SIZE_T peakBytes = 0;
};

// The window of that process with that title, once visible.
HWND FindShown(const wchar_t* title, DWORD pid) {
    HWND hwnd = nullptr;
    while ((hwnd = FindWindowExW(nullptr, hwnd, nullptr, title)) != nullptr) {
        DWORD owner = 0;
        GetWindowThreadProcessId(hwnd, &owner);
        if (owner == pid && IsWindowVisible(hwnd))
            return hwnd;
    }
    return nullptr;
}

bool Green(COLORREF c) {
    const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    return g > r + 40 && g > b + 40;
}

// Starts the program, waits for its painted window, then reads its peak working set once it
// has idled for a moment, and ends it.
Sample RunOnce(const Program& p) {
    Sample s;
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    std::wstring cmd = L"\"" + p.exe + L"\"";
    const double start = NowMs();
    if (!CreateProcessW(p.exe.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr,
                        p.folder.c_str(), &si, &pi))
        return s;
    HDC screen = GetDC(nullptr);
    while (NowMs() - start < 30000) {
        if (WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0)
            break;
        if (HWND hwnd = FindShown(p.title, pi.dwProcessId)) {
            POINT at = p.probe;
            ClientToScreen(hwnd, &at);
            if (Green(GetPixel(screen, at.x, at.y))) {
                s.ms = NowMs() - start;
                break;
            }
        }
        Sleep(1);
    }
    ReleaseDC(nullptr, screen);
    if (s.ms >= 0) {
        Sleep(500);
        PROCESS_MEMORY_COUNTERS pmc{};
        pmc.cb = sizeof(pmc);
        if (K32GetProcessMemoryInfo(pi.hProcess, &pmc, sizeof(pmc)))
            s.peakBytes = pmc.PeakWorkingSetSize;
    }
    TerminateProcess(pi.hProcess, 0);
    WaitForSingleObject(pi.hProcess, 10000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return s;
}

// Medians of rotated runs of each program, in the order given; empty when one never painted.
struct Medians {
    std::vector<double> ms;
    std::vector<double> peakBytes;
    std::vector<std::vector<double>> runs;
    int failed = 0;
};

Medians Measure(const std::vector<const Program*>& programs) {
    const size_t n = programs.size();
    // Warm-up: the first start of each program loads what the prefix caches.
    for (const Program* p : programs)
        RunOnce(*p);
    const int rounds = 21;
    Medians m;
    m.runs.resize(n);
    std::vector<std::vector<SIZE_T>> peak(n);
    for (int i = 0; i < rounds; ++i) {
        // Each round starts with the next program, so drift hits all alike.
        for (size_t k = 0; k < n; ++k) {
            const size_t which = (i + k) % n;
            Sample s = RunOnce(*programs[which]);
            if (s.ms < 0) {
                ++m.failed;
                continue;
            }
            m.runs[which].push_back(s.ms);
            peak[which].push_back(s.peakBytes);
        }
    }
    for (size_t k = 0; k < n; ++k) {
        if (m.runs[k].empty()) {
            std::printf("bench startup: no painted window of %s seen (%d failed runs)\n",
                        programs[k]->name, m.failed);
            return Medians();
        }
        m.ms.push_back(Median(m.runs[k]));
        m.peakBytes.push_back(double(Median(peak[k])));
    }
    return m;
}

// The display scale the programs started while it lives get: LogPixels of the current user,
// put back as it was at the end.
class PrefixDpi {
public:
    explicit PrefixDpi(DWORD dpi) {
        if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0,
                            KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key_,
                            nullptr) != ERROR_SUCCESS) {
            key_ = nullptr;
            return;
        }
        DWORD size = sizeof(old_), type = 0;
        had_ = RegQueryValueExW(key_, L"LogPixels", nullptr, &type, reinterpret_cast<BYTE*>(&old_),
                                &size) == ERROR_SUCCESS &&
               type == REG_DWORD;
        set_ = RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi),
                              sizeof(dpi)) == ERROR_SUCCESS;
    }
    ~PrefixDpi() {
        if (!key_)
            return;
        if (had_)
            RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&old_),
                           sizeof(old_));
        else
            RegDeleteValueW(key_, L"LogPixels");
        RegCloseKey(key_);
    }
    PrefixDpi(const PrefixDpi&) = delete;
    PrefixDpi& operator=(const PrefixDpi&) = delete;
    bool Set() const { return set_; }

private:
    HKEY key_ = nullptr;
    DWORD old_ = 0;
    bool had_ = false;
    bool set_ = false;
};

// Ours against the hello window at 200 %: the probe points are the 100 % ones doubled.
void MeasureAt200(const Program& ours, const Program& hello) {
    PrefixDpi dpi(192);
    if (!dpi.Set()) {
        std::printf("bench startup_200: the display scale could not be set\n");
        return;
    }
    const POINT o{ours.probe.x * 2, ours.probe.y * 2}, h{hello.probe.x * 2, hello.probe.y * 2};
    const Program ours200{ours.name, ours.exe, ours.folder, ours.title, o};
    const Program hello200{hello.name, hello.exe, hello.folder, hello.title, h};
    const Medians m = Measure({&ours200, &hello200});
    if (m.ms.empty())
        return;
    std::printf("bench startup_200 ratio %.2f (ours %.1f ms, reference %.1f ms)\n",
                m.ms[0] / m.ms[1], m.ms[0], m.ms[1]);
}

} // namespace

int main() {
    const std::wstring bench = BenchFolder();
    const std::wstring kit = bench + L"..\\kit\\";
    const std::wstring reference = bench + L"reference\\";
    const Program ours{"ours", kit + L"TidepointSetup.exe", kit, L"Install Tidepoint Software",
                       POINT{60, 20}};
    const Program hello{"reference", reference + L"HelloWindow.exe", reference,
                        L"Hello Tidepoint Reference", POINT{60, 20}};
    const Program nsis{"nsis", reference + L"NsisPeer.exe", reference, L"Tidepoint NSIS Peer",
                       POINT{60, 20}};
    if (GetFileAttributesW(ours.exe.c_str()) == INVALID_FILE_ATTRIBUTES ||
        GetFileAttributesW(hello.exe.c_str()) == INVALID_FILE_ATTRIBUTES) {
        std::printf("bench startup: kit or reference program missing\n");
        return 1;
    }
    std::vector<const Program*> programs{&ours, &hello};
    if (GetFileAttributesW(nsis.exe.c_str()) != INVALID_FILE_ATTRIBUTES)
        programs.push_back(&nsis);
    else
        std::printf("bench startup_vs_nsis: NsisPeer.exe missing (bench/nsis-peers.sh)\n");
    const size_t n = programs.size();
    const Medians m = Measure(programs);
    if (m.ms.empty())
        return 1;
    const double a = m.ms[0], b = m.ms[1];
    // Ratios as ours / peer: the goals are at most 1.3 against hello and 1.0 against NSIS.
    std::printf("bench startup ratio %.2f (ours %.1f ms, reference %.1f ms)\n", a / b, a, b);
    if (n > 2) {
        const double c = m.ms[2];
        std::printf("bench startup_vs_nsis ratio %.2f (ours %.1f ms, nsis %.1f ms)\n", a / c, a, c);
    }
    for (size_t k = 0; k < n; ++k)
        std::printf("bench startup runs %s %zu, min %.1f max %.1f ms\n", programs[k]->name,
                    m.runs[k].size(), *std::min_element(m.runs[k].begin(), m.runs[k].end()),
                    *std::max_element(m.runs[k].begin(), m.runs[k].end()));
    std::printf("bench startup failed runs %d\n", m.failed);
    const double oursPeak = m.peakBytes[0], helloPeak = m.peakBytes[1];
    std::printf("bench startup-memory ratio %.2f (peak working set ours %zu KiB, reference %zu "
                "KiB%s",
                oursPeak / helloPeak, size_t(oursPeak / 1024), size_t(helloPeak / 1024),
                n > 2 ? "" : ")\n");
    if (n > 2)
        std::printf(", nsis %zu KiB)\n", size_t(m.peakBytes[2] / 1024));
    MeasureAt200(ours, hello);
    std::fflush(stdout);
    return 0;
}
