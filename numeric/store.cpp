// Matrices and vectors in host memory. Every size is checked against the 32-bit byte count
// the allocation service takes, so a count too large for it gives null instead of a short
// block that the caller would then overrun.
#include <cstddef>
#include <cstdint>
#include <limits>

#include "host/host.h"
#include "numeric.h"

static_assert(sizeof(FitPoint) == 16 && offsetof(FitPoint, x) == 0 && offsetof(FitPoint, y) == 8,
              "a FitPoint is x then y, 16 bytes");
static_assert(sizeof(double) == 8, "elements are IEEE 754 doubles");

namespace {

// Bytes for `count` items of `size` bytes, or -1 when negative or beyond the service's range.
int32_t block_bytes(int64_t count, int64_t size) {
    if (count < 0 || count > std::numeric_limits<int32_t>::max() / size) return -1;
    return static_cast<int32_t>(count * size);
}

// Releases rows `count - 1` down to 0, then the pointer array.
void release_rows_down(Matrix m, int32_t count) {
    for (int32_t i = count - 1; i >= 0; --i) Lib_storefree(m[i]);
    Lib_storefree(m);
}

} // namespace

extern "C" {

void *Lib_storealloc(int32_t bytes) { return Lib_memalloc(bytes); }
void Lib_storefree(void *block) { Lib_memfree(block); }

Vector Lib_vecalloc(int32_t n) {
    int32_t bytes = block_bytes(n, sizeof(double));
    return bytes < 0 ? nullptr : static_cast<Vector>(Lib_storealloc(bytes));
}

void Lib_vecfree(Vector v) { Lib_storefree(v); }

Matrix Lib_matalloc(int32_t rows, int32_t cols) {
    int32_t array_bytes = block_bytes(int64_t(rows) + 1, sizeof(double *));
    int32_t row_bytes = block_bytes(cols, sizeof(double));
    if (rows < 0 || array_bytes < 0 || row_bytes < 0) return nullptr;
    Matrix m = static_cast<Matrix>(Lib_storealloc(array_bytes));
    if (!m) return nullptr;
    m[rows] = nullptr; // terminated before any row exists
    for (int32_t i = 0; i < rows; ++i) {
        m[i] = static_cast<double *>(Lib_storealloc(row_bytes));
        if (!m[i]) {
            release_rows_down(m, i);
            return nullptr;
        }
    }
    return m;
}

void Lib_matfree(Matrix m) {
    for (double **row = m; *row; ++row) Lib_storefree(*row);
    Lib_storefree(m);
}

int32_t Lib_matrows(Matrix m) {
    int32_t n = 0;
    while (m[n]) ++n;
    return n;
}

int32_t Lib_matorder(Matrix m) { return Lib_matrows(m); }

} // extern "C"
