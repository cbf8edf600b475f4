// Integer tables used as masks and filter kernels: an array of row pointers, each row its own
// allocation, addressed m[row][column].
#pragma once
#include <cstdint>

using IntMatrix = int32_t**;

// Rows and columns may be 0 (an empty table); contents are undefined. Throws std::bad_alloc
// (also for a negative size).
IntMatrix AllocIntMatrix(int rows, int columns);
// Frees each row, then the row array. A null matrix is ignored.
void FreeIntMatrix(IntMatrix m, int rows);

// Owns one IntMatrix and frees it on destruction.
class IntMatrixHolder {
public:
    IntMatrixHolder() = default;
    IntMatrixHolder(IntMatrix m, int rows) : FMatrix(m), FRows(rows) {}
    IntMatrixHolder(int rows, int columns) : FMatrix(AllocIntMatrix(rows, columns)), FRows(rows) {}
    ~IntMatrixHolder() { FreeIntMatrix(FMatrix, FRows); }
    IntMatrixHolder(const IntMatrixHolder&) = delete;
    IntMatrixHolder& operator=(const IntMatrixHolder&) = delete;
    IntMatrixHolder(IntMatrixHolder&& o) noexcept : FMatrix(o.FMatrix), FRows(o.FRows) {
        o.FMatrix = nullptr;
        o.FRows = 0;
    }

    IntMatrix Get() const { return FMatrix; }
    int Rows() const { return FRows; }
    int32_t* operator[](int row) const { return FMatrix[row]; }
    // Gives up ownership.
    IntMatrix Release() {
        IntMatrix m = FMatrix;
        FMatrix = nullptr;
        FRows = 0;
        return m;
    }

private:
    IntMatrix FMatrix = nullptr;
    int FRows = 0;
};
