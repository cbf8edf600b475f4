/*
 * Allocates each table row separately and undoes a half-built table on failure.
 */
#include "imaging/IntMatrix.h"
#include <new>

IntMatrix AllocIntMatrix(int rows, int columns) {
    if (rows < 0 || columns < 0)
        throw std::bad_alloc();
    // Zeroed to null pointers, so the cleanup below can delete rows never reached.
    IntMatrix m = new int32_t*[rows]();
    try {
        for (int r = 0; r < rows; ++r)
            m[r] = new int32_t[columns];
    } catch (...) {
        FreeIntMatrix(m, rows);
        throw;
    }
    return m;
}

void FreeIntMatrix(IntMatrix m, int rows) {
    if (!m)
        return;
    for (int r = 0; r < rows; ++r)
        delete[] m[r];
    delete[] m;
}
