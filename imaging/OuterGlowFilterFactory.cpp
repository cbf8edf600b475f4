/*
 * Turns radius, spread and intensity into a square kernel of weights scaled by 256 and keeps one
 * filter built from it until one of the three changes. The filter divides by the same 256, so a
 * weight of 256 passes a sample unchanged.
 */
#include "imaging/OuterGlowFilterFactory.h"
#include <cmath>

OuterGlowFilterFactory::~OuterGlowFilterFactory() {
    DropCache();
}

IntMatrix OuterGlowFilterFactory::BuildKernel(uint32_t radius, float spread, float intensity) {
    const int32_t r = static_cast<int32_t>(radius);
    const int32_t n = 2 * r + 1;
    IntMatrix k = AllocIntMatrix(n, n);
    if (r == 0) {
        k[0][0] = static_cast<int32_t>(256 * intensity);
        return k;
    }
    const double s = spread, I = intensity;
    for (int32_t i = 0; i < n; ++i) {
        for (int32_t j = 0; j < n; ++j) {
            // Distance from the centre in radii. Radius 4, spread 0.5, intensity 1, three cells
            // out: d = 0.75, weight 0.0625 / 0.5 * 256 = 32. A spread of 1 never reaches that
            // division.
            const double d = std::sqrt(double(i - r) * (i - r) + double(j - r) * (j - r)) / r;
            if (d <= s)
                k[i][j] = static_cast<int32_t>(256 * I);
            else if (d >= 1)
                k[i][j] = 0;
            else
                k[i][j] = static_cast<int32_t>((1 - d) * (1 - d) / (1 - s) * 256 * I);
        }
    }
    return k;
}

Filter* OuterGlowFilterFactory::CreateFilter(uint32_t radius) {
    if (!FCachedFilter || FCachedRadius != radius) {
        DropCache();
        IntMatrixHolder kernel(BuildKernel(radius, FSpread, FIntensity), 2 * int32_t(radius) + 1);
        FCachedFilter =
            new NeighborWeightedFilter(kernel.Get(), int32_t(radius), int32_t(radius), 256);
        // The filter owns the kernel from here; had its constructor thrown, the holder would have
        // freed it.
        kernel.Release();
        FCachedRadius = radius;
    }
    return FCachedFilter;
}

void OuterGlowFilterFactory::ReleaseFilter(Filter* filter) {
    if (filter && filter != FCachedFilter)
        delete filter;
}

void OuterGlowFilterFactory::SetSpread(float spread) {
    if (spread != FSpread) {
        FSpread = spread;
        DropCache();
    }
}

void OuterGlowFilterFactory::SetIntensity(float intensity) {
    if (intensity != FIntensity) {
        FIntensity = intensity;
        DropCache();
    }
}

// Filters handed out earlier die here, so callers must have finished with them.
void OuterGlowFilterFactory::DropCache() {
    delete FCachedFilter;
    FCachedFilter = nullptr;
}
