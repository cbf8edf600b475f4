// Start-up: from process start to the first paint of the main window with its skin, against a
// plain Win32 hello window and an NSIS installer whose window of the same size shows a
// background picture (bench/startup/NsisPeer.nsi, built by bench/nsis-peers.sh), in rotated runs in
// one warm prefix. Also the peak working set of the idle windows. Run from <build>/bench: the
// kit is <build>/kit.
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
    // Warm-up: the first start of each program loads what the prefix caches.
    for (const Program* p : programs)
        RunOnce(*p);
    const int rounds = 21;
    std::vector<std::vector<double>> ms(n);
    std::vector<std::vector<SIZE_T>> peak(n);
    int failed = 0;
    for (int i = 0; i < rounds; ++i) {
        // Each round starts with the next program, so drift hits all alike.
        for (size_t k = 0; k < n; ++k) {
            const size_t which = (i + k) % n;
            Sample s = RunOnce(*programs[which]);
            if (s.ms < 0) {
                ++failed;
                continue;
            }
            ms[which].push_back(s.ms);
            peak[which].push_back(s.peakBytes);
        }
    }
    for (size_t k = 0; k < n; ++k)
        if (ms[k].empty()) {
            std::printf("bench startup: no painted window of %s seen (%d failed runs)\n",
                        programs[k]->name, failed);
            return 1;
        }
    const double a = Median(ms[0]), b = Median(ms[1]);
    // Ratios as ours / peer: the goals are at most 1.3 against hello and 1.0 against NSIS.
    std::printf("bench startup ratio %.2f (ours %.1f ms, reference %.1f ms)\n", a / b, a, b);
    if (n > 2) {
        const double c = Median(ms[2]);
        std::printf("bench startup_vs_nsis ratio %.2f (ours %.1f ms, nsis %.1f ms)\n", a / c, a, c);
    }
    for (size_t k = 0; k < n; ++k)
        std::printf("bench startup runs %s %zu, min %.1f max %.1f ms\n", programs[k]->name,
                    ms[k].size(), *std::min_element(ms[k].begin(), ms[k].end()),
                    *std::max_element(ms[k].begin(), ms[k].end()));
    std::printf("bench startup failed runs %d\n", failed);
    const double oursPeak = double(Median(peak[0])), helloPeak = double(Median(peak[1]));
    std::printf("bench startup-memory ratio %.2f (peak working set ours %zu KiB, reference %zu "
                "KiB%s",
                oursPeak / helloPeak, size_t(oursPeak / 1024), size_t(helloPeak / 1024),
                n > 2 ? "" : ")\n");
    if (n > 2)
        std::printf(", nsis %zu KiB)\n", size_t(Median(peak[2]) / 1024));
    std::fflush(stdout);
    return 0;
}
