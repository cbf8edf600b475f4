// Mask filters and the factories that build them.
#pragma once
#include <cstdint>
#include "imaging/IntMatrix.h"

class Filter {
public:
    virtual ~Filter() = default;
    // Filtered value at local (i, j) of a height x width window whose local (0, 0) is
    // source[rowOffset][colOffset]; neighbours outside the window are absent.
    virtual int32_t Apply(IntMatrix source, int32_t rowOffset, int32_t colOffset, int32_t height,
                          int32_t width, int32_t i, int32_t j) const = 0;
    // The whole window at once: dest[destRow + i][destCol + j] = Apply(..., i, j). The base
    // calls Apply per entry; filters override it with an equivalent faster pass.
    virtual void ApplyToWindow(IntMatrix source, int32_t rowOffset, int32_t colOffset,
                               int32_t height, int32_t width, IntMatrix dest, int32_t destRow,
                               int32_t destCol) const;
};

class FilterFactory {
public:
    virtual ~FilterFactory() = default;
    // The returned filter is handed back through ReleaseFilter, never deleted by the caller.
    virtual Filter* CreateFilter(uint32_t radius) = 0;
    virtual void ReleaseFilter(Filter* filter) = 0;
};

// dest[destRow + i][destCol + j] = filter->Apply(source, srcRow, srcCol, height, width, i, j)
// for every i < height, j < width (through the filter's ApplyToWindow). dest and source are
// different matrices.
void ApplyFilterToMask(const Filter* filter, IntMatrix source, int32_t srcRow, int32_t srcCol,
                       int32_t height, int32_t width, IntMatrix dest, int32_t destRow,
                       int32_t destCol);

// The same, always entry by entry through Apply: the plain form the fast passes must match.
void ApplyFilterPointwise(const Filter* filter, IntMatrix source, int32_t srcRow, int32_t srcCol,
                          int32_t height, int32_t width, IntMatrix dest, int32_t destRow,
                          int32_t destCol);
