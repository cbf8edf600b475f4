// Grey-level dilation: each output is the strongest kernel-weighted neighbour, divided.
#pragma once
#include <cstdint>
#include <vector>
#include "imaging/Filter.h"

class NeighborWeightedFilter : public Filter {
public:
    // Takes ownership of kernel: (2 * rowRadius + 1) rows by (2 * colRadius + 1) columns,
    // weights >= 0, centre at [rowRadius][colRadius]. divisor > 0.
    NeighborWeightedFilter(IntMatrix kernel, int32_t rowRadius, int32_t colRadius, int32_t divisor);
    ~NeighborWeightedFilter() override;
    NeighborWeightedFilter(const NeighborWeightedFilter&) = delete;
    NeighborWeightedFilter& operator=(const NeighborWeightedFilter&) = delete;

    int32_t Apply(IntMatrix source, int32_t rowOffset, int32_t colOffset, int32_t height,
                  int32_t width, int32_t i, int32_t j) const override;
    void ApplyToWindow(IntMatrix source, int32_t rowOffset, int32_t colOffset, int32_t height,
                       int32_t width, IntMatrix dest, int32_t destRow,
                       int32_t destCol) const override;

    // Whether the 16-bit pass may use SSE2 when the processor has it (default true).
    static void SetSse2Allowed(bool allowed);

    IntMatrix Kernel() const { return FKernel; }
    int32_t Divisor() const { return FDivisor; }
    int32_t RowRadius() const { return FRowRadius; }
    int32_t ColRadius() const { return FColRadius; }

private:
    struct Tap {
        int32_t dj;
        int32_t weight;
    };
    struct KernelRow {
        int32_t di;
        std::vector<Tap> taps;  // every non-zero weight
        std::vector<Tap> pairs; // weight > 0: equal taps at +dj and -dj; < 0: one tap of -weight
    };

    struct RowExtent {
        int32_t first = -1, last = -1; // non-zero samples lie in [first, last]; -1: none
    };
    // The arguments of one ApplyToWindow call.
    struct Window {
        IntMatrix source;
        int32_t rowOffset, colOffset, height, width;
        IntMatrix dest;
        int32_t destRow, destCol;
    };
    // Where each row's non-zero samples lie; true when every sample is in 0..255.
    bool MeasureRows(const Window& w, std::vector<RowExtent>& extent) const;
    // Any values: 64-bit products, tap by tap.
    void ApplyWide(const Window& w, const std::vector<RowExtent>& extent) const;
    // Byte samples and weights of 0..256: 16-bit lanes on zero-padded rows.
    void ApplyNarrow(const Window& w, const std::vector<RowExtent>& extent) const;

    IntMatrix FKernel;
    int32_t FDivisor;
    int32_t FRowRadius;
    int32_t FColRadius;
    std::vector<KernelRow> FRows; // only rows with a non-zero weight
    bool FSmallWeights = true;    // every weight in 0..256
};
