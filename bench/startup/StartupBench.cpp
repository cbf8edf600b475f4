// Start-up: from process start to the first paint of the main window with its skin, against a
// plain Win32 hello window, in alternating runs in one warm prefix. Also the peak working set
// of the idle window. Run from <build>/bench: the kit is <build>/kit.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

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

double NowMs() {
    static LARGE_INTEGER freq = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return double(t.QuadPart) * 1000.0 / double(freq.QuadPart);
}

std::wstring OwnFolder() {
    wchar_t buf[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, buf, MAX_PATH);
    std::wstring path(buf, n < MAX_PATH ? n : 0);
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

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

template <class T> T Median(std::vector<T> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? T() : v[v.size() / 2];
}

} // namespace

int main() {
    const std::wstring bench = OwnFolder();
    const std::wstring kit = bench + L"..\\kit\\";
    const Program ours{"ours", kit + L"TidepointSetup.exe", kit, L"Install Tidepoint Software",
                       POINT{60, 20}};
    const Program hello{"reference", bench + L"reference\\HelloWindow.exe", bench + L"reference",
                        L"Hello Tidepoint Reference", POINT{60, 20}};
    if (GetFileAttributesW(ours.exe.c_str()) == INVALID_FILE_ATTRIBUTES ||
        GetFileAttributesW(hello.exe.c_str()) == INVALID_FILE_ATTRIBUTES) {
        std::printf("bench startup: kit or reference program missing\n");
        return 1;
    }
    // Warm-up: the first start of each program loads what the prefix caches.
    RunOnce(ours);
    RunOnce(hello);
    const int runs = 21;
    std::vector<double> oursMs, helloMs;
    std::vector<SIZE_T> oursPeak, helloPeak;
    int failed = 0;
    for (int i = 0; i < runs; ++i) {
        // Alternating, and each pair in turned order, so drift hits both alike.
        const bool oursFirst = i % 2 == 0;
        for (int k = 0; k < 2; ++k) {
            const bool isOurs = (k == 0) == oursFirst;
            Sample s = RunOnce(isOurs ? ours : hello);
            if (s.ms < 0) {
                ++failed;
                continue;
            }
            (isOurs ? oursMs : helloMs).push_back(s.ms);
            (isOurs ? oursPeak : helloPeak).push_back(s.peakBytes);
        }
    }
    if (oursMs.empty() || helloMs.empty()) {
        std::printf("bench startup: no painted window seen (%d failed runs)\n", failed);
        return 1;
    }
    const double a = Median(oursMs), b = Median(helloMs);
    // Ratio as ours / reference: the goal is at most 1.2.
    std::printf("bench startup ratio %.2f (ours %.1f ms, reference %.1f ms)\n", a / b, a, b);
    std::printf("bench startup runs %zu + %zu, ours min %.1f max %.1f ms, reference min %.1f max "
                "%.1f ms, failed %d\n",
                oursMs.size(), helloMs.size(), *std::min_element(oursMs.begin(), oursMs.end()),
                *std::max_element(oursMs.begin(), oursMs.end()),
                *std::min_element(helloMs.begin(), helloMs.end()),
                *std::max_element(helloMs.begin(), helloMs.end()), failed);
    std::printf("bench startup-memory peak working set %zu KiB (reference %zu KiB)\n",
                size_t(Median(oursPeak) / 1024), size_t(Median(helloPeak) / 1024));
    std::fflush(stdout);
    return 0;
}
