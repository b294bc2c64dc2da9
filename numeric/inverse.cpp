// The two inversions: Gauss–Jordan in place without pivoting, and LU with scaled partial
// pivoting, which also gives the determinant. Rows are never moved: the LU factors are read
// through the permutation array.
#include <cmath>

#include "host/host.h"
#include "numeric.h"

namespace {

const double kSmallestPivot = 1e-9;

// One Gauss–Jordan step at pivot j, with a(j, j) = p already checked.
void eliminate_gauss_jordan(Matrix a, int32_t n, int32_t j, double p) {
    double *pivot_row = a[j];
    for (int32_t k = 0; k < n; ++k) pivot_row[k] /= p;
    pivot_row[j] = 1.0 / p;
    for (int32_t i = 0; i < n; ++i) {
        if (i == j) continue;
        double *row = a[i];
        double e = row[j];
        for (int32_t k = 0; k < n; ++k) row[k] = k == j ? -e / p : row[k] - pivot_row[k] * e;
    }
}

// 1 / (largest magnitude of each row) into scale and perm[i] = i; false at a zero row.
bool fill_scale(int32_t n, Matrix a, int32_t *perm, double *scale) {
    for (int32_t i = 0; i < n; ++i) {
        perm[i] = i;
        double big = 0.0;
        for (int32_t k = 0; k < n; ++k)
            if (std::fabs(a[i][k]) > big) big = std::fabs(a[i][k]);
        if (big == 0.0) return false;
        scale[i] = 1.0 / big;
    }
    return true;
}

// The position in j..n-1 with the largest scaled magnitude in column j; the earliest on a tie.
int32_t choose_pivot(int32_t n, Matrix a, const int32_t *perm, const double *scale, int32_t j) {
    double best = -1.0;
    int32_t chosen = j;
    for (int32_t i = j; i < n; ++i) {
        int32_t r = perm[i];
        double value = std::fabs(a[r][j]) * scale[r];
        if (value > best) {
            best = value;
            chosen = i;
        }
    }
    return chosen;
}

// Eliminates column j below its pivot row r, keeping the multipliers in place.
void eliminate_lu(int32_t n, Matrix a, const int32_t *perm, int32_t j) {
    const double *pivot_row = a[perm[j]];
    for (int32_t i = j + 1; i < n; ++i) {
        double *row = a[perm[i]];
        row[j] /= pivot_row[j];
        for (int32_t k = j + 1; k < n; ++k) row[k] -= row[j] * pivot_row[k];
    }
}

// The determinant; 0.0 at a zero row or a zero pivot.
double decompose(int32_t n, Matrix a, int32_t *perm, double *scale) {
    if (!fill_scale(n, a, perm, scale)) return 0.0;
    double det = 1.0;
    for (int32_t j = 0; j < n; ++j) {
        int32_t p = choose_pivot(n, a, perm, scale, j);
        if (p != j) {
            int32_t t = perm[p];
            perm[p] = perm[j];
            perm[j] = t;
            det = -det;
        }
        double pivot = a[perm[j]][j];
        det *= pivot;
        if (pivot == 0.0) return det;
        eliminate_lu(n, a, perm, j);
    }
    return det;
}

// Column j of the inverse from the LU factors: forward, then back substitution.
void solve_unit_column(int32_t n, Matrix lu, const int32_t *perm, Matrix b, int32_t j) {
    for (int32_t i = 0; i < n; ++i) {
        const double *row = lu[perm[i]];
        double s = perm[i] == j ? 1.0 : 0.0;
        for (int32_t k = 0; k < i; ++k) s -= row[k] * b[k][j];
        b[i][j] = s;
    }
    for (int32_t i = n - 1; i >= 0; --i) {
        const double *row = lu[perm[i]];
        double t = b[i][j];
        for (int32_t k = i + 1; k < n; ++k) t -= row[k] * b[k][j];
        b[i][j] = t / row[i];
    }
}

} // namespace

extern "C" {

int32_t Lib_matinvgj(Matrix a) {
    int32_t n = Lib_matrows(a);
    for (int32_t j = 0; j < n; ++j) {
        double p = a[j][j];
        if (!(std::fabs(p) >= kSmallestPivot)) return -1; // also refuses a NaN
        eliminate_gauss_jordan(a, n, j, p);
    }
    return 0;
}

double Lib_ludecompose(int32_t n, Matrix a, int32_t *perm) {
    if (n <= 0) return 0.0;
    Vector scale = Lib_vecalloc(n);
    if (!scale) return 0.0;
    double det = decompose(n, a, perm, scale);
    Lib_vecfree(scale);
    return det;
}

double Lib_matinv(Matrix a, Matrix b) {
    int32_t n = Lib_matrows(a);
    if (n == 0) return 0.0;
    int32_t *perm = static_cast<int32_t *>(Lib_memalloc2(n * 4));
    if (!perm) return 0.0;
    double det = Lib_ludecompose(n, a, perm);
    if (det != 0.0 && !std::isnan(det))
        for (int32_t j = 0; j < n; ++j) solve_unit_column(n, a, perm, b, j);
    Lib_memfree2(perm);
    return det;
}

} // extern "C"
