// Timing for the benchmarks: the median of many runs, in milliseconds.
#pragma once
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include <vector>

template <class F> double MedianMs(int runs, F&& f) {
    LARGE_INTEGER freq, a, b;
    QueryPerformanceFrequency(&freq);
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QueryPerformanceCounter(&a);
        f();
        QueryPerformanceCounter(&b);
        ms.push_back(double(b.QuadPart - a.QuadPart) * 1000.0 / double(freq.QuadPart));
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// ratio = reference / ours: how many times faster ours is.
inline void Report(const char* name, double ours, double reference) {
    std::printf("bench %s ratio %.2f (ours %.3f ms, reference %.3f ms)\n", name, reference / ours,
                ours, reference);
    std::fflush(stdout);
}
