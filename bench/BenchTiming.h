// Timing for the benchmarks: a millisecond clock, medians, the figure lines, the bench folder.
#pragma once
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/SysUtils.h"

// Milliseconds on the performance counter.
inline double NowMs() {
    static const LARGE_INTEGER freq = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return double(t.QuadPart) * 1000.0 / double(freq.QuadPart);
}

// The middle value (the upper one of an even count); whenEmpty when there is none.
template <class T> T Median(std::vector<T> v, T whenEmpty = T()) {
    if (v.empty())
        return whenEmpty;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The median time of runs calls of f.
template <class F> double MedianMs(int runs, F&& f) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const double start = NowMs();
        f();
        ms.push_back(NowMs() - start);
    }
    return Median(ms);
}

// The folder of the running benchmark, ending in "\".
inline std::wstring BenchFolder() {
    return ModuleFolder();
}

// ratio = reference / ours: how many times faster ours is.
inline void Report(const char* name, double ours, double reference) {
    std::printf("bench %s ratio %.2f (ours %.3f ms, reference %.3f ms)\n", name, reference / ours,
                ours, reference);
    std::fflush(stdout);
}
