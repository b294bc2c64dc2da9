// Clearing, copying and products. Every target element is summed in a local double from 0.0,
// its terms in ascending k, and stored once its sum is complete: the same doubles as summing
// in the target itself, and the same bits in every build. Targets are stored row by row,
// element by element, each before the next sum starts, so a target must not share storage
// with an input: a later sum would read an element already replaced.
#include "numeric.h"

namespace {

// Σ a[k]·b(k, column) for k < n, in ascending k.
double dot(const double *a, const double *const *b_rows, int32_t column, int32_t n) {
    double sum = 0.0;
    for (int32_t k = 0; k < n; ++k) sum += a[k] * b_rows[k][column];
    return sum;
}

double dot(const double *a, const double *x, int32_t n) {
    double sum = 0.0;
    for (int32_t k = 0; k < n; ++k) sum += a[k] * x[k];
    return sum;
}

} // namespace

extern "C" {

int32_t Lib_matzero(Matrix a) {
    int32_t n = Lib_matrows(a);
    for (int32_t i = 0; i < n; ++i)
        for (int32_t k = 0; k < n; ++k) a[i][k] = 0.0;
    return 0;
}

int32_t Lib_matcopy(Matrix a, Matrix b) {
    int32_t n = Lib_matrows(a);
    if (Lib_matrows(b) != n) return -1;
    for (int32_t i = 0; i < n; ++i)
        for (int32_t k = 0; k < n; ++k) b[i][k] = a[i][k];
    return 0;
}

int32_t Lib_matmul(Matrix a, Matrix b, Matrix c) {
    int32_t n = Lib_matrows(a);
    if (Lib_matrows(b) != n || Lib_matrows(c) != n) return -1;
    Lib_matprod(n, n, n, a, b, c);
    return 0;
}

int32_t Lib_matvec(Vector y, Matrix a, Vector x) {
    int32_t n = Lib_matrows(a);
    Lib_matvecprod(n, n, a, x, y);
    return 0;
}

int32_t Lib_vecmat(Vector y, Vector x, Matrix a) {
    int32_t n = Lib_matrows(a);
    for (int32_t j = 0; j < n; ++j) y[j] = dot(x, a, j, n);
    return 0;
}

void Lib_matprod(int32_t m, int32_t p, int32_t q, Matrix a, Matrix b, Matrix c) {
    for (int32_t i = 0; i < m; ++i)
        for (int32_t j = 0; j < q; ++j) c[i][j] = dot(a[i], b, j, p);
}

void Lib_matvecprod(int32_t m, int32_t n, Matrix a, Vector x, Vector y) {
    for (int32_t i = 0; i < m; ++i) y[i] = dot(a[i], x, n);
}

} // extern "C"
