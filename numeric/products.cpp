// Clearing, copying and products. Every target element is summed in a local double from 0.0,
// its terms in ascending k, and stored once its sum is complete: the same doubles as summing
// in the target itself, and the same bits in every build. A product forms a block of up to
// three rows by four columns of its target in one pass over k, each element its own sum (so
// the order of each sum's terms is that of the plain loop), and stores the block when its sums
// are complete. A target must therefore not share storage with an input: a later block would
// read an element already replaced.
#include "numeric.h"

#include <array>

#include "products.h"

namespace {

constexpr int32_t kBlockRows = 3, kBlockColumns = 4;

// c(i0 + r, j0 + s) = Σ a(i0 + r, k)·b(k, j0 + s) for k < p, r < R, s < C: R × C sums side by
// side, each in ascending k.
template <int R, int C>
void product_block(const double *const *a, const double *const *b, double *const *c,
                   int32_t i0, int32_t j0, int32_t p) {
    double sum[R][C] = {};
    const double *a_row[R];
    for (int r = 0; r < R; ++r) a_row[r] = a[i0 + r];
    for (int32_t k = 0; k < p; ++k) {
        const double *b_row = b[k] + j0;
        for (int r = 0; r < R; ++r)
            for (int s = 0; s < C; ++s) sum[r][s] += a_row[r][k] * b_row[s];
    }
    for (int r = 0; r < R; ++r)
        for (int s = 0; s < C; ++s) c[i0 + r][j0 + s] = sum[r][s];
}

// The fit's block with AVX: each row of three sums the first three lanes of a vector of four
// doubles, so that a step of k is three multiplications and three additions, one instruction
// each. Lane j is the row's sum for column j, from 0.0 in ascending k as in product_block; the
// fourth lane is never stored.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
using FourDoubles = double __attribute__((vector_size(32)));

[[gnu::target("avx2")]] void product_3x3_avx2(const double *const *a, const double *const *b,
                                              double *const *c, int32_t i0, int32_t j0,
                                              int32_t p) {
    FourDoubles sum0 = {}, sum1 = {}, sum2 = {};
    const double *a0 = a[i0], *a1 = a[i0 + 1], *a2 = a[i0 + 2];
    for (int32_t k = 0; k < p; ++k) {
        const double *b_row = b[k] + j0;
        const FourDoubles b_k = {b_row[0], b_row[1], b_row[2], 0.0};
        sum0 += a0[k] * b_k;
        sum1 += a1[k] * b_k;
        sum2 += a2[k] * b_k;
    }
    for (int s = 0; s < 3; ++s) {
        c[i0][j0 + s] = sum0[s];
        c[i0 + 1][j0 + s] = sum1[s];
        c[i0 + 2][j0 + s] = sum2[s];
    }
}
#endif

using ProductBlock = void (*)(const double *const *, const double *const *, double *const *,
                              int32_t, int32_t, int32_t);

template <int R, int... C>
constexpr ProductBlock kBlocksOfRows[] = {product_block<R, C>...};

// kProductBlocks[R - 1][C - 1] forms an R × C block.
constexpr const ProductBlock *kProductBlocks[kBlockRows] = {
    kBlocksOfRows<1, 1, 2, 3, 4>, kBlocksOfRows<2, 1, 2, 3, 4>, kBlocksOfRows<3, 1, 2, 3, 4>};

zk::ProductBlock3x3 best_block_3x3() {
    for (const zk::ProductVersion &v : zk::product_versions())
        if (v.runs) return v.block;
    return product_block<3, 3>;
}

// c (m × q) = a (m × p) · b (p × q), block by block.
void product(int32_t m, int32_t p, int32_t q, const double *const *a, const double *const *b,
             double *const *c) {
    static const zk::ProductBlock3x3 block_3x3 = best_block_3x3();
    if (m == 3 && q == 3) return block_3x3(a, b, c, 0, 0, p);
    for (int32_t i = 0; i < m; i += kBlockRows) {
        const int32_t rows = m - i < kBlockRows ? m - i : kBlockRows;
        for (int32_t j = 0; j < q; j += kBlockColumns) {
            const int32_t columns = q - j < kBlockColumns ? q - j : kBlockColumns;
            kProductBlocks[rows - 1][columns - 1](a, b, c, i, j, p);
        }
    }
}

// y[i0 + r] = Σ a(i0 + r, k)·x[k] for k < n, r < R: R sums side by side, each in ascending k.
template <int R>
void rows_times_vector(const double *const *a, const double *x, double *y, int32_t i0,
                       int32_t n) {
    double sum[R] = {};
    const double *a_row[R];
    for (int r = 0; r < R; ++r) a_row[r] = a[i0 + r];
    for (int32_t k = 0; k < n; ++k)
        for (int r = 0; r < R; ++r) sum[r] += a_row[r][k] * x[k];
    for (int r = 0; r < R; ++r) y[i0 + r] = sum[r];
}

} // namespace

std::span<const zk::ProductVersion> zk::product_versions() {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    static const std::array<ProductVersion, 2> versions = [] {
        __builtin_cpu_init();
        return std::array<ProductVersion, 2>{
            {{"avx2", __builtin_cpu_supports("avx2") != 0, product_3x3_avx2},
             {"plain", true, product_block<3, 3>}}};
    }();
#else
    static const std::array<ProductVersion, 1> versions = {{{"plain", true, product_block<3, 3>}}};
#endif
    return versions;
}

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
    // x as a matrix of one row, y as the one row of the target.
    const double *const x_rows[1] = {x};
    double *const y_rows[1] = {y};
    product(1, n, n, x_rows, a, y_rows);
    return 0;
}

void Lib_matprod(int32_t m, int32_t p, int32_t q, Matrix a, Matrix b, Matrix c) {
    product(m, p, q, a, b, c);
}

void Lib_matvecprod(int32_t m, int32_t n, Matrix a, Vector x, Vector y) {
    int32_t i = 0;
    for (; i + 4 <= m; i += 4) rows_times_vector<4>(a, x, y, i, n);
    switch (m - i) {
    case 3: rows_times_vector<3>(a, x, y, i, n); break;
    case 2: rows_times_vector<2>(a, x, y, i, n); break;
    case 1: rows_times_vector<1>(a, x, y, i, n); break;
    default: break;
    }
}

} // extern "C"
