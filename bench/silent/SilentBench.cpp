// The silent course against an NSIS silent installer (bench/silent/NsisSilentPeer.nsi) on the
// same folders: kits of 1 and of 3 packages whose setup does nothing, laid out in the prefix's
// temporary folder, in rotated runs. Ours pauses one second after each package, as designed,
// but for the last, whose pause the end of the run cuts short; the pauses are subtracted.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/BenchTiming.h"

namespace {

constexpr double PauseMs = 1000;

bool Copy(const std::wstring& from, const std::wstring& to) {
    return CopyFileW(from.c_str(), to.c_str(), FALSE) != FALSE;
}

bool CopyTree(const std::wstring& from, const std::wstring& to) {
    CreateDirectoryW(to.c_str(), nullptr);
    WIN32_FIND_DATAW d;
    HANDLE h = FindFirstFileW((from + L"\\*").c_str(), &d);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    bool ok = true;
    do {
        const std::wstring name = d.cFileName;
        if (name == L"." || name == L"..")
            continue;
        if (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            ok = CopyTree(from + L"\\" + name, to + L"\\" + name) && ok;
        else
            ok = Copy(from + L"\\" + name, to + L"\\" + name) && ok;
    } while (FindNextFileW(h, &d));
    FindClose(h);
    return ok;
}

bool WriteText(const std::wstring& path, const std::string& text) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD put = 0;
    const bool ok =
        WriteFile(h, text.data(), DWORD(text.size()), &put, nullptr) && put == text.size();
    CloseHandle(h);
    return ok;
}

// The installer with its own files and driver, the NSIS peer, and packages trivial setups.
bool LayOut(const std::wstring& kit, const std::wstring& reference, const std::wstring& dest,
            int packages) {
    CreateDirectoryW(dest.c_str(), nullptr);
    bool ok = true;
    for (const wchar_t* f :
         {L"TidepointSetup.exe", L"pngio.dll", L"IsSupported.dll", L"BruxSetup.ini"})
        ok = Copy(kit + f, dest + L"\\" + f) && ok;
    for (const wchar_t* d : {L"LangFiles", L"Resource", L"Driver"})
        ok = CopyTree(kit + d, dest + L"\\" + d) && ok;
    ok = Copy(reference + L"NsisSilentPeer.exe", dest + L"\\NsisSilentPeer.exe") && ok;
    for (int i = 1; i <= packages; ++i) {
        const std::wstring pkg = dest + L"\\Bench" + std::to_wstring(i);
        CreateDirectoryW(pkg.c_str(), nullptr);
        ok = Copy(kit + L"Viewer\\IsSupported.dll", pkg + L"\\IsSupported.dll") && ok;
        ok = Copy(reference + L"TrivialSetup.exe", pkg + L"\\TrivialSetup.exe") && ok;
        const std::string n = std::to_string(i);
        // Its registry key never exists, so every run installs it again.
        ok = WriteText(pkg + L"\\BruxSetup.ini",
                       "[Software]\r\nname=BRUX Tidepoint Bench " + n +
                           "\r\nversion=1.0\r\n\r\n[LauncherInfo]\r\nPath=Bench" + n +
                           "\r\nIcon=Bench.exe\r\nExecuteName=Bench.exe\r\n\r\n[InstallInfo]\r\n"
                           "SilentInstallRun=TrivialSetup.exe /S\r\nVersion1RegistryPath="
                           "HKEY_LOCAL_MACHINE\\SOFTWARE\\BRUX\\Tidepoint Bench Never " +
                           n + "\r\n") &&
             ok;
    }
    return ok;
}

// Wall time from process start to its end, -1 when it did not end within a minute.
double RunToEnd(const std::wstring& folder, const std::wstring& commandLine) {
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    std::wstring cmd = commandLine;
    const std::wstring exe = folder + L"\\" + commandLine.substr(0, commandLine.find(L' '));
    const double start = NowMs();
    if (!CreateProcessW(exe.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                        &si, &pi))
        return -1;
    const DWORD waited = WaitForSingleObject(pi.hProcess, 60000);
    const double ms = NowMs() - start;
    if (waited != WAIT_OBJECT_0)
        TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return waited == WAIT_OBJECT_0 ? ms : -1;
}

// The value below which the share q of the values lie, -1 for none.
double Quantile(std::vector<double> v, double q) {
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(q * double(v.size() - 1) + 0.5)];
}

} // namespace

int main() {
    const std::wstring bench = BenchFolder();
    const std::wstring kit = bench + L"..\\kit\\";
    const std::wstring reference = bench + L"reference\\";
    if (GetFileAttributesW((reference + L"NsisSilentPeer.exe").c_str()) ==
        INVALID_FILE_ATTRIBUTES) {
        std::printf("bench silent_vs_nsis: NsisSilentPeer.exe missing (bench/nsis-peers.sh)\n");
        return 1;
    }
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring root = std::wstring(temp) + L"tidepoint-silent-bench";
    CreateDirectoryW(root.c_str(), nullptr);
    const std::wstring one = root + L"\\One", three = root + L"\\Three";
    if (!LayOut(kit, reference, one, 1) || !LayOut(kit, reference, three, 3)) {
        std::printf("bench silent_vs_nsis: the bench kits could not be laid out\n");
        return 1;
    }
    struct Config {
        const std::wstring* folder;
        const wchar_t* command;
        std::vector<double> ms;
    } configs[] = {{&one, L"TidepointSetup.exe -s", {}},
                   {&three, L"TidepointSetup.exe -s", {}},
                   {&one, L"NsisSilentPeer.exe", {}},
                   {&three, L"NsisSilentPeer.exe", {}},
                   {&one, L"Bench1\\TrivialSetup.exe /S", {}}};
    const size_t n = sizeof(configs) / sizeof(configs[0]);
    for (Config& c : configs)
        RunToEnd(*c.folder, c.command); // warm-up
    // The machine is shared: enough rounds for a steady median, and the spread of the rounds'
    // own figures (each round runs every configuration once, close together) printed with it.
    const int rounds = 15;
    int failed = 0;
    std::vector<double> roundRatio, roundPer, roundFixed, roundFixedOver, roundOneOver;
    for (int r = 0; r < rounds; ++r) {
        double got[n];
        bool whole = true;
        for (size_t k = 0; k < n; ++k) {
            const size_t at = (r + k) % n;
            Config& c = configs[at];
            const double ms = RunToEnd(*c.folder, c.command);
            got[at] = ms;
            if (ms < 0) {
                ++failed;
                whole = false;
            } else {
                c.ms.push_back(ms);
            }
        }
        if (!whole)
            continue;
        const double per = (got[1] - got[0]) / 2 - PauseMs;
        roundRatio.push_back((got[1] - 2 * PauseMs) / got[3]);
        roundPer.push_back(per - got[4]);
        roundFixed.push_back(got[0] - per);
        const double nsisPer = (got[3] - got[2]) / 2;
        roundFixedOver.push_back((got[0] - per) - (got[2] - nsisPer));
        roundOneOver.push_back(got[0] - got[2]);
    }
    const double ours1 = Median(configs[0].ms, -1.0), ours3 = Median(configs[1].ms, -1.0);
    const double nsis1 = Median(configs[2].ms, -1.0), nsis3 = Median(configs[3].ms, -1.0);
    const double setup = Median(configs[4].ms, -1.0);
    if (ours1 < 0 || ours3 < 0 || nsis1 < 0 || nsis3 < 0 || setup < 0) {
        std::printf("bench silent_vs_nsis: runs did not end (%d failed)\n", failed);
        return 1;
    }
    // Ratio as ours / NSIS, three packages, ours without its two pauses: the goal is at most 1.0.
    const double ours = ours3 - 2 * PauseMs;
    std::printf("bench silent_vs_nsis ratio %.2f (ours %.1f ms, nsis %.1f ms)\n", ours / nsis3,
                ours, nsis3);
    // From 1 to 3 packages: what each further package costs beyond its setup (and our pause),
    // and the fixed part that is left.
    const double oursPer = (ours3 - ours1) / 2 - PauseMs, nsisPer = (nsis3 - nsis1) / 2;
    std::printf("bench silent per-package ours %.1f ms, nsis %.1f ms beyond the setup's own %.1f "
                "ms; fixed part ours %.1f ms, nsis %.1f ms; failed runs %d\n",
                oursPer - setup, nsisPer - setup, setup, ours1 - oursPer, nsis1 - nsisPer, failed);
    // Each round's own figures (its runs close together, so the machine's drift between rounds
    // cancels): their median, and their middle half, how far one run of this bench may be trusted.
    auto spread = [](const std::vector<double>& v, const char* format) {
        std::printf(format, Quantile(v, 0.5), Quantile(v, 0.25), Quantile(v, 0.75));
    };
    std::printf("bench silent by round (median [quartiles] of %zu rounds): ", roundRatio.size());
    spread(roundRatio, "ratio %.2f [%.2f-%.2f], ");
    spread(roundPer, "ours per-package %.1f [%.1f-%.1f] ms, ");
    spread(roundFixed, "ours fixed part %.1f [%.1f-%.1f] ms, ");
    spread(roundFixedOver, "its excess over nsis's %.1f [%.1f-%.1f] ms\n");
    // One package each, no pause: the fixed parts and one package's cost, without the slope
    // between two runs' noise. With the per-package costs alike, this is the fixed parts' gap.
    std::printf("bench silent one-package ours %.1f ms, nsis %.1f ms, excess by round %.1f "
                "[%.1f-%.1f] ms\n",
                ours1, nsis1, Quantile(roundOneOver, 0.5), Quantile(roundOneOver, 0.25),
                Quantile(roundOneOver, 0.75));
    std::fflush(stdout);
    return 0;
}
