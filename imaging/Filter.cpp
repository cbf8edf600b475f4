/*
 * Fills a dest window with filtered values, one Apply call per entry by default or through
 * whatever faster pass the filter overrides that with.
 */
#include "imaging/Filter.h"

void Filter::ApplyToWindow(IntMatrix source, int32_t rowOffset, int32_t colOffset, int32_t height,
                           int32_t width, IntMatrix dest, int32_t destRow, int32_t destCol) const {
    // Apply may read neighbours of entries already written, so dest must not overlap source.
    for (int32_t i = 0; i < height; ++i)
        for (int32_t j = 0; j < width; ++j)
            dest[destRow + i][destCol + j] =
                Apply(source, rowOffset, colOffset, height, width, i, j);
}

void ApplyFilterToMask(const Filter* filter, IntMatrix source, int32_t srcRow, int32_t srcCol,
                       int32_t height, int32_t width, IntMatrix dest, int32_t destRow,
                       int32_t destCol) {
    filter->ApplyToWindow(source, srcRow, srcCol, height, width, dest, destRow, destCol);
}

void ApplyFilterPointwise(const Filter* filter, IntMatrix source, int32_t srcRow, int32_t srcCol,
                          int32_t height, int32_t width, IntMatrix dest, int32_t destRow,
                          int32_t destCol) {
    // The qualified call bypasses virtual dispatch, skipping overrides of ApplyToWindow; Apply
    // stays virtual.
    filter->Filter::ApplyToWindow(source, srcRow, srcCol, height, width, dest, destRow, destCol);
}
