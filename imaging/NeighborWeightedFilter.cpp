// The fast window pass relies on two exact facts: a neighbour outside the window contributes
// nothing, exactly like a zero neighbour (the best value starts at 0), so the source is
// zero-padded and the inner loops need no bounds checks; and with weights >= 0,
// max(a * w, b * w) = max(a, b) * w, so the two mirrored taps of a symmetric kernel row share
// one multiplication. Zero weights, rows without any non-zero sample, and columns that cannot
// reach a row's non-zero samples are skipped. Masks of 0..255 with weights of 0..256 run in
// 16-bit lanes (products <= 65280), eight at a time with SSE2.
#include "imaging/NeighborWeightedFilter.h"
#include <windows.h>
#include <emmintrin.h>
#include <algorithm>
#include <cstdlib>

namespace {

bool gSse2Allowed = true;

bool UseSse2() {
    static const bool present = IsProcessorFeaturePresent(PF_XMMI64_INSTRUCTIONS_AVAILABLE) != 0;
    return present && gSse2Allowed;
}

// acc[j] = max(acc[j], max(a[j], b[j]) * w) for j in [0, n), n rounded up to 8.
__attribute__((target("sse2"))) void MaxMulPairSse2(uint16_t* acc, const uint16_t* a,
                                                    const uint16_t* b, int32_t n, uint16_t w) {
    const __m128i vw = _mm_set1_epi16(static_cast<short>(w));
    for (int32_t j = 0; j < n; j += 8) {
        __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + j));
        __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + j));
        __m128i m = _mm_add_epi16(va, _mm_subs_epu16(vb, va)); // unsigned max
        __m128i p = _mm_mullo_epi16(m, vw);
        __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(acc + j));
        c = _mm_add_epi16(c, _mm_subs_epu16(p, c));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(acc + j), c);
    }
}

void MaxMulPairScalar(uint16_t* acc, const uint16_t* a, const uint16_t* b, int32_t n, uint16_t w) {
    for (int32_t j = 0; j < n; ++j) {
        uint32_t p = uint32_t(std::max(a[j], b[j])) * w;
        if (p > acc[j])
            acc[j] = static_cast<uint16_t>(p);
    }
}

} // namespace

NeighborWeightedFilter::NeighborWeightedFilter(IntMatrix kernel, int32_t rowRadius,
                                               int32_t colRadius, int32_t divisor)
    : FKernel(kernel), FDivisor(divisor), FRowRadius(rowRadius), FColRadius(colRadius) {
    for (int32_t di = -rowRadius; di <= rowRadius; ++di) {
        const int32_t* k = kernel[di + rowRadius] + colRadius; // k[dj], dj in [-C, C]
        KernelRow row;
        row.di = di;
        for (int32_t dj = -colRadius; dj <= colRadius; ++dj) {
            if (k[dj] < 0 || k[dj] > 256)
                FSmallWeights = false;
            if (k[dj] != 0)
                row.taps.push_back({dj, k[dj]});
        }
        // Mirrored pairs of equal non-negative weight, for the 16-bit pass.
        for (int32_t dj = 0; dj <= colRadius; ++dj) {
            if (k[dj] > 0 && (dj == 0 || k[-dj] == k[dj]))
                row.pairs.push_back({dj, k[dj]});
            else {
                if (k[dj] > 0)
                    row.pairs.push_back({dj, -k[dj]}); // single tap at +dj
                if (dj > 0 && k[-dj] > 0)
                    row.pairs.push_back({-dj, -k[-dj]}); // single tap at -dj
            }
        }
        if (!row.taps.empty())
            FRows.push_back(std::move(row));
    }
}

void NeighborWeightedFilter::SetSse2Allowed(bool allowed) {
    gSse2Allowed = allowed;
}

NeighborWeightedFilter::~NeighborWeightedFilter() {
    FreeIntMatrix(FKernel, 2 * FRowRadius + 1);
}

int32_t NeighborWeightedFilter::Apply(IntMatrix source, int32_t rowOffset, int32_t colOffset,
                                      int32_t height, int32_t width, int32_t i, int32_t j) const {
    int64_t best = 0;
    for (int32_t di = -FRowRadius; di <= FRowRadius; ++di) {
        for (int32_t dj = -FColRadius; dj <= FColRadius; ++dj) {
            if (i + di < 0 || i + di >= height || j + dj < 0 || j + dj >= width)
                continue;
            int64_t v = int64_t(source[rowOffset + i + di][colOffset + j + dj]) *
                        FKernel[di + FRowRadius][dj + FColRadius];
            if (v > best)
                best = v;
        }
    }
    return static_cast<int32_t>(best / FDivisor);
}

void NeighborWeightedFilter::ApplyToWindow(IntMatrix source, int32_t rowOffset, int32_t colOffset,
                                           int32_t height, int32_t width, IntMatrix dest,
                                           int32_t destRow, int32_t destCol) const {
    if (height <= 0 || width <= 0)
        return;
    if (FDivisor <= 0) {
        Filter::ApplyToWindow(source, rowOffset, colOffset, height, width, dest, destRow, destCol);
        return;
    }
    const Window w{source, rowOffset, colOffset, height, width, dest, destRow, destCol};
    std::vector<RowExtent> extent(height);
    const bool byteSamples = MeasureRows(w, extent);
    if (byteSamples && FSmallWeights)
        ApplyNarrow(w, extent);
    else
        ApplyWide(w, extent);
}

bool NeighborWeightedFilter::MeasureRows(const Window& w, std::vector<RowExtent>& extent) const {
    bool byteSamples = true;
    for (int32_t i = 0; i < w.height; ++i) {
        const int32_t* s = w.source[w.rowOffset + i] + w.colOffset;
        for (int32_t j = 0; j < w.width; ++j) {
            if (s[j] == 0)
                continue;
            if (s[j] < 0 || s[j] > 255)
                byteSamples = false;
            if (extent[i].first < 0)
                extent[i].first = j;
            extent[i].last = j;
        }
    }
    return byteSamples;
}

void NeighborWeightedFilter::ApplyWide(const Window& w,
                                       const std::vector<RowExtent>& extent) const {
    // General values: 64-bit products, tap by tap.
    std::vector<int64_t> best(w.width);
    for (int32_t i = 0; i < w.height; ++i) {
        std::fill(best.begin(), best.end(), 0);
        for (const KernelRow& row : FRows) {
            const int32_t si = i + row.di;
            if (si < 0 || si >= w.height || extent[si].first < 0)
                continue;
            const int32_t* s = w.source[w.rowOffset + si] + w.colOffset;
            for (const Tap& t : row.taps) {
                const int32_t j0 = std::max(0, extent[si].first - t.dj);
                const int32_t j1 = std::min(w.width - 1, extent[si].last - t.dj);
                for (int32_t j = j0; j <= j1; ++j) {
                    int64_t v = int64_t(s[j + t.dj]) * t.weight;
                    if (v > best[j])
                        best[j] = v;
                }
            }
        }
        int32_t* d = w.dest[w.destRow + i] + w.destCol;
        for (int32_t j = 0; j < w.width; ++j)
            d[j] = static_cast<int32_t>(best[j] / FDivisor);
    }
}

void NeighborWeightedFilter::ApplyNarrow(const Window& w,
                                         const std::vector<RowExtent>& extent) const {
    // Each source row padded by C zeros on the left and C + 8 on the right.
    const int32_t C = FColRadius;
    const int32_t stride = w.width + 2 * C + 8;
    std::vector<uint16_t> padded(size_t(stride) * w.height, 0);
    for (int32_t i = 0; i < w.height; ++i) {
        if (extent[i].first < 0)
            continue;
        const int32_t* s = w.source[w.rowOffset + i] + w.colOffset;
        uint16_t* p = padded.data() + size_t(i) * stride + C;
        for (int32_t j = extent[i].first; j <= extent[i].last; ++j)
            p[j] = static_cast<uint16_t>(s[j]);
    }
    const bool sse2 = UseSse2();
    std::vector<uint16_t> acc(w.width + 8);
    for (int32_t i = 0; i < w.height; ++i) {
        std::fill(acc.begin(), acc.end(), 0);
        for (const KernelRow& row : FRows) {
            const int32_t si = i + row.di;
            if (si < 0 || si >= w.height || extent[si].first < 0)
                continue;
            const uint16_t* p = padded.data() + size_t(si) * stride + C; // p[-C .. width+C+7]
            const int32_t f = extent[si].first, l = extent[si].last;
            for (const Tap& t : row.pairs) {
                // weight > 0: taps at +dj and -dj; weight < 0: one tap at dj of weight -w.
                const int32_t dj = t.dj;
                const bool pair = t.weight > 0;
                const uint16_t weight = static_cast<uint16_t>(pair ? t.weight : -t.weight);
                const int32_t lo = pair ? std::abs(dj) : dj, hi = pair ? -std::abs(dj) : dj;
                // Columns j whose taps reach [f, l]: j + lo >= f or j + hi <= l, hull below.
                const int32_t j0 = std::max(0, f - std::max(lo, hi));
                const int32_t j1 = std::min(w.width - 1, l - std::min(lo, hi));
                if (j0 > j1)
                    continue;
                const uint16_t* a = p + j0 + lo;
                const uint16_t* b = p + j0 + hi;
                if (sse2)
                    MaxMulPairSse2(acc.data() + j0, a, b, j1 - j0 + 1, weight);
                else
                    MaxMulPairScalar(acc.data() + j0, a, b, j1 - j0 + 1, weight);
            }
        }
        int32_t* d = w.dest[w.destRow + i] + w.destCol;
        if (FDivisor == 256)
            for (int32_t j = 0; j < w.width; ++j)
                d[j] = acc[j] >> 8;
        else
            for (int32_t j = 0; j < w.width; ++j)
                d[j] = acc[j] / FDivisor;
    }
}
