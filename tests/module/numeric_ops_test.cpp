// Matrix operations: products, the Gauss–Jordan inversion and the LU inversion with its
// determinant, on small matrices whose answers are known; work memory failing at each request.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "numeric/numeric.h"
#include "numeric/products.h"
#include "tests/support/case_names.h"
#include "tolvan/seam/test_host.h"

namespace {

using Rows = std::vector<std::vector<double>>;
// Used as a pivot, this fails every ordered comparison and is unequal to 0.0, so code that tests a
// pivot or a determinant has to catch it deliberately.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// A Matrix from the host's store holding `rows`, released at the end of the scope.
struct HostMatrix {
    Matrix m;
    // With `cols` negative the width is that of the first row, or 0 without rows. Elements are
    // written with no check of the allocation, so a test arms `fail_alloc` only after its matrices
    // are built.
    HostMatrix(const Rows &rows, int32_t cols = -1) {
        if (cols < 0) cols = rows.empty() ? 0 : int32_t(rows[0].size());
        m = Lib_matalloc(int32_t(rows.size()), cols);
        for (size_t i = 0; i < rows.size(); ++i)
            for (size_t k = 0; k < rows[i].size(); ++k) m[i][k] = rows[i][k];
    }
    HostMatrix(int32_t rows, int32_t cols, double fill) : m(Lib_matalloc(rows, cols)) {
        for (int32_t i = 0; i < rows; ++i)
            for (int32_t k = 0; k < cols; ++k) m[i][k] = fill;
    }
    // The release goes through the host, so each test declares its TestHost before its matrices:
    // destruction runs in reverse order and the host must still be there.
    ~HostMatrix() { Lib_matfree(m); }
    // The row count comes from the null pointer that ends the row array. The width is not stored
    // anywhere, so the caller gives it, and may give more than the order to see guard columns.
    Rows rows(int32_t cols) const {
        Rows out;
        for (int32_t i = 0; m[i]; ++i) out.emplace_back(m[i], m[i] + cols);
        return out;
    }
};

// The widths compared are those of `want`. The ASSERT keeps the loop from indexing past `want`,
// but it leaves only this helper, and the calling test goes on.
void expect_near(const Rows &got, const Rows &want, double tolerance) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
        for (size_t k = 0; k < want[i].size(); ++k)
            EXPECT_NEAR(got[i][k], want[i][k], tolerance) << "at (" << i << ", " << k << ")";
}

// ---- LU inversion ----------------------------------------------------------------------

struct InverseCase {
    const char *name;
    Rows a;
    // Carries the sign of the row exchanges: {{1, 2}, {3, 4}} has pivots 3 and 2/3, product 2, and
    // one exchange makes it -2.
    double det;
    std::vector<int32_t> perm; // from Lib_ludecompose on the same matrix; empty: not checked
    Rows inverse;              // empty: B must stay as it was
};
PRINT_BY_NAME(InverseCase)

class MatInv : public testing::TestWithParam<InverseCase> {};

TEST_P(MatInv, GivesTheDeterminantAndTheInverse) {
    const InverseCase &k = GetParam();
    const int32_t n = int32_t(k.a.size());
    tolvan::TestHost host;
    {
        // The inner scope releases both matrices before the count of held blocks at the end. The
        // 42.0 in `b` is a marker: for a singular matrix it must still be in every element.
        HostMatrix a(k.a), b(n, n, 42.0);
        EXPECT_DOUBLE_EQ(Lib_matinv(a.m, b.m), k.det);
        if (k.inverse.empty())
            EXPECT_EQ(b.rows(n), Rows(n, std::vector<double>(n, 42.0)));
        else
            expect_near(b.rows(n), k.inverse, 1e-15);
    }
    if (!k.perm.empty()) {
        // A fresh copy, because the inversion above has overwritten its A with the factors. -7 is
        // no row index, so an entry left unset would show.
        HostMatrix a(k.a);
        std::vector<int32_t> perm(n, -7);
        EXPECT_DOUBLE_EQ(Lib_ludecompose(n, a.m, perm.data()), k.det);
        EXPECT_EQ(perm, k.perm);
    }
    EXPECT_EQ(host.blocks_held(), 0u);
    // One request and one release although two factorizations may have run: Lib_ludecompose writes
    // to the caller's permutation array, so only Lib_matinv asks the host for one.
    EXPECT_EQ(host.calls_of(322).size(), 1u);
    EXPECT_EQ(host.calls_of(323).size(), 1u);
}

// Where a case gives a permutation, both it and the determinant are checked a second time through
// Lib_ludecompose. In second_pivot_zero, eliminating {1, 2} from {2, 4} leaves 4 - 2·2 = 0 as the
// last pivot, so the determinant is exactly 0 and nothing is solved.
INSTANTIATE_TEST_SUITE_P(
    Examples, MatInv,
    testing::Values(
        // Both rows scale to exactly 1 in column 0: the first stays, no exchange.
        InverseCase{"tie_keeps_the_order", {{2, 1}, {4, 3}}, 2, {0, 1}, {{1.5, -0.5}, {-2, 1}}},
        InverseCase{"exchange", {{1, 2}, {3, 4}}, -2, {1, 0}, {{-2, 1}, {1.5, -0.5}}},
        InverseCase{"swap_matrix", {{0, 1}, {1, 0}}, -1, {1, 0}, {{0, 1}, {1, 0}}},
        InverseCase{"second_pivot_zero", {{1, 2}, {2, 4}}, 0, {}, {}},
        InverseCase{"zero_row", {{1, 2}, {0, 0}}, 0, {}, {}},
        InverseCase{"three",
                    {{2, 0, 1}, {1, 3, 2}, {1, 1, 2}},
                    6,
                    {0, 1, 2},
                    {{2.0 / 3, 1.0 / 6, -0.5}, {0, 0.5, -0.5}, {-1.0 / 3, -1.0 / 3, 1}}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MatInv, ThreeByThreeTimesItsInverseIsTheIdentity) {
    tolvan::TestHost host;
    const Rows a = {{4, -2, 1}, {3, 6, -4}, {2, 1, 8}};
    // `lu` is destroyed by the inversion, so the check multiplies a second copy. The determinant
    // by the first row is 4·(48 + 4) + 2·(24 + 8) + 1·(3 - 12) = 208 + 64 - 9 = 263.
    HostMatrix lu(a), inverse(3, 3, 0.0), original(a), product(3, 3, 0.0);
    double det = Lib_matinv(lu.m, inverse.m);
    EXPECT_NEAR(det, 263.0, 1e-12);
    EXPECT_EQ(Lib_matmul(original.m, inverse.m, product.m), 0);
    expect_near(product.rows(3), {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 1e-15);
}

// A determinant that is not a number: nothing is solved into B.
TEST(MatInv, LeavesBUntouchedForANotANumberDeterminant) {
    tolvan::TestHost host;
    // NaN != 0.0 is true, so a test against zero alone would go on to solve and overwrite the 42.0
    // markers.
    HostMatrix a({{kNaN, 1}, {1, 1}}), b(2, 2, 42.0);
    EXPECT_TRUE(std::isnan(Lib_matinv(a.m, b.m)));
    EXPECT_EQ(b.rows(2), Rows(2, std::vector<double>(2, 42.0)));
}

TEST(MatInv, ZeroRowStopsBeforeAnyElimination) {
    tolvan::TestHost host;
    // The zero row is the last one: if it were noticed only when its pivot came up, the rows above
    // would already hold factors. A unchanged shows that all rows are examined first.
    HostMatrix a({{1, 2, 3}, {4, 5, 6}, {0, 0, 0}}), b(3, 3, 42.0);
    EXPECT_EQ(Lib_matinv(a.m, b.m), 0.0);
    EXPECT_EQ(a.rows(3), (Rows{{1, 2, 3}, {4, 5, 6}, {0, 0, 0}}));
}

TEST(MatInv, NoRowsGiveZeroAndTouchNothing) {
    tolvan::TestHost host;
    HostMatrix a(Rows{}), b(0, 0, 0.0);
    // Drops whatever building the matrices recorded, so that the empty call list at the end speaks
    // for the two calls under test alone.
    host.clear_calls();
    EXPECT_EQ(Lib_matinv(a.m, b.m), 0.0);
    int32_t perm[1] = {-7};
    EXPECT_EQ(Lib_ludecompose(0, a.m, perm), 0.0);
    EXPECT_EQ(perm[0], -7);
    EXPECT_TRUE(host.calls().empty());
}

TEST(LuDecompose, FactorsReadThroughThePermutation) {
    tolvan::TestHost host;
    const Rows a = {{1, 2, 3}, {4, 5, 6}, {7, 8, 10}};
    HostMatrix lu(a);
    std::vector<int32_t> perm(3);
    double det = Lib_ludecompose(3, lu.m, perm.data());
    // By the first row: 1·(50 - 48) - 2·(40 - 42) + 3·(32 - 35) = 2 + 4 - 9 = -3.
    EXPECT_NEAR(det, -3.0, 1e-13);
    // P·A = L·U, with row i of P·A being row perm[i] of A.
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) {
            double sum = 0.0;
            // L is zero above its diagonal and U below it, so terms beyond min(i, k) vanish. Those
            // slots hold the other factor's entries and must not be added in.
            for (int j = 0; j <= std::min(i, k); ++j) {
                // L's unit diagonal is not stored: that slot holds U's pivot. Rows stay where they
                // were in A, hence every row index goes through `perm`.
                double l = j == i ? 1.0 : lu.m[perm[i]][j];
                sum += l * lu.m[perm[j]][k];
            }
            EXPECT_NEAR(sum, a[perm[i]][k], 1e-13) << i << ", " << k;
        }
}

// Work memory failing at each request in turn: the permutation array (322), then the scale
// vector (320). Each failure gives 0.0 with A and B as they were and nothing held.
TEST(MatInv, WorkMemoryFailingAtEachRequest) {
    const Rows a = {{1, 2}, {3, 4}};
    for (uint64_t nth = 1;; ++nth) {
        SCOPED_TRACE(testing::Message() << "request " << nth << " fails");
        tolvan::TestHost host;
        HostMatrix lu(a), b(2, 2, 42.0);
        host.clear_calls();
        // Armed after the matrices are built, so request 1 is the first one Lib_matinv makes. The
        // loop raises `nth` until no request is left to fail, which is at 3.
        host.fail_alloc(nth);
        double det = Lib_matinv(lu.m, b.m);
        if (det != 0.0) {
            EXPECT_EQ(nth, 3u);
            // The scale vector (320, released by 321) lives only inside the factorization. The
            // permutation array (322, released by 323) encloses it, since the solving still needs
            // it.
            EXPECT_EQ(host.codes(), (std::vector<int32_t>{322, 320, 321, 323}));
            break;
        }
        EXPECT_EQ(lu.rows(2), a);
        EXPECT_EQ(b.rows(2), Rows(2, std::vector<double>(2, 42.0)));
        // Each matrix of two rows holds three blocks, its pointer array and one per row.
        EXPECT_EQ(host.blocks_held(), 6u); // only the two test matrices
        // Ends the otherwise unbounded loop if the inversion still fails once both of its requests
        // have been granted.
        ASSERT_LE(nth, 2u);
    }
}

TEST(LuDecompose, NoScaleVectorGivesZeroWithNothingTouched) {
    tolvan::TestHost host;
    HostMatrix lu({{1, 2}, {3, 4}});
    int32_t perm[2] = {-7, -7};
    // The permutation array is the caller's here, so the first request is the scale vector. The
    // three blocks still held at the end are the test matrix.
    host.fail_alloc(1);
    EXPECT_EQ(Lib_ludecompose(2, lu.m, perm), 0.0);
    EXPECT_EQ(lu.rows(2), (Rows{{1, 2}, {3, 4}}));
    EXPECT_EQ(perm[0], -7);
    EXPECT_EQ(host.blocks_held(), 3u);
}

// ---- Gauss–Jordan ------------------------------------------------------------------------

struct GaussJordanCase {
    const char *name;
    Rows a;
    int32_t result;
    Rows after; // the inverse, or the partly transformed matrix
};
PRINT_BY_NAME(GaussJordanCase)

class MatInvGJ : public testing::TestWithParam<GaussJordanCase> {};

TEST_P(MatInvGJ, InvertsInPlaceOrStopsAtASmallPivot) {
    const GaussJordanCase &k = GetParam();
    tolvan::TestHost host;
    HostMatrix a(k.a);
    EXPECT_EQ(Lib_matinvgj(a.m), k.result);
    // The matrices are square, so the row count serves as the width. The tolerance is absolute:
    // for the inverse of 1e-9, near 1e9, it amounts to equality.
    expect_near(a.rows(int32_t(k.a.size())), k.after, 1e-15);
}

// There is no row exchange, so the swap matrix that Lib_matinv inverts is refused here at its
// first pivot. In partly_transformed, pivot 1 leaves row 0 as {1, 2} and turns row 1 into {-2, 4 -
// 2·2} = {-2, 0}; the second pivot is then 0 and the matrix stays in that state. The bound itself
// is accepted: 1e-9 inverts, 0.999999e-9 does not.
INSTANTIATE_TEST_SUITE_P(
    Examples, MatInvGJ,
    testing::Values(GaussJordanCase{"diagonal", {{2, 0}, {0, 4}}, 0, {{0.5, 0}, {0, 0.25}}},
                    GaussJordanCase{"general", {{2, 1}, {4, 3}}, 0, {{1.5, -0.5}, {-2, 1}}},
                    GaussJordanCase{"zero_first_pivot", {{0, 1}, {1, 0}}, -1, {{0, 1}, {1, 0}}},
                    GaussJordanCase{"partly_transformed", {{1, 2}, {2, 4}}, -1, {{1, 2}, {-2, 0}}},
                    GaussJordanCase{"pivot_of_exactly_1e_9", {{1e-9}}, 0, {{1 / 1e-9}}},
                    GaussJordanCase{"pivot_just_below_1e_9", {{0.999999e-9}}, -1, {{0.999999e-9}}},
                    GaussJordanCase{"negative_small_pivot", {{-0.5e-9}}, -1, {{-0.5e-9}}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MatInvGJ, RefusesANotANumberPivot) {
    tolvan::TestHost host;
    // A check written only as "smaller than 1e-9" is false for NaN and would let this pivot
    // through.
    HostMatrix a({{kNaN, 0}, {0, 1}});
    EXPECT_EQ(Lib_matinvgj(a.m), -1);
}

// ---- Products ----------------------------------------------------------------------------

TEST(Products, SizedProductsUseTheGivenShapes) {
    tolvan::TestHost host;
    HostMatrix a({{1, 2, 3}, {4, 5, 6}}), b(Rows{{1}, {0}, {-1}}), c(2, 1, 42.0);
    // Row 0 gives 1·1 + 2·0 + 3·(-1) = -2 and row 1 gives 4 - 6 = -2. The 42.0 already in `c` must
    // be replaced, not added to.
    Lib_matprod(2, 3, 1, a.m, b.m, c.m);
    EXPECT_EQ(c.rows(1), (Rows{{-2}, {-2}}));
    double x[3] = {1, 1, 2}, y[2] = {0, 0};
    Lib_matvecprod(2, 3, a.m, x, y);
    EXPECT_EQ(y[0], 9);
    EXPECT_EQ(y[1], 21);
}

TEST(Products, SquareProductsTakeTheOrderFromTheRowCount) {
    tolvan::TestHost host;
    // Rows longer than the order: the extra column is neither read nor written.
    HostMatrix a({{1, 2, 99}, {3, 4, 99}}), b({{5, 6, 99}, {7, 8, 99}}), c(2, 3, 42.0);
    EXPECT_EQ(Lib_matmul(a.m, b.m, c.m), 0);
    EXPECT_EQ(c.rows(3), (Rows{{19, 22, 42}, {43, 50, 42}}));
    // The third element of `y` is a guard. A·x is {1 - 2, 3 - 4} = {-1, -1}, while x·A is {1 - 3,
    // 2 - 4} = {-2, -2}, so mixing up the two products would show. Both take the target first,
    // whereas Lib_matcopy takes it last.
    double x[2] = {1, -1}, y[3] = {0, 0, 42};
    EXPECT_EQ(Lib_matvec(y, a.m, x), 0);
    EXPECT_EQ(std::vector<double>(y, y + 3), (std::vector<double>{-1, -1, 42}));
    EXPECT_EQ(Lib_vecmat(y, x, a.m), 0);
    EXPECT_EQ(std::vector<double>(y, y + 3), (std::vector<double>{-2, -2, 42}));
    EXPECT_EQ(Lib_matcopy(a.m, c.m), 0);
    EXPECT_EQ(c.rows(3), (Rows{{1, 2, 42}, {3, 4, 42}}));
    EXPECT_EQ(Lib_matzero(c.m), 0);
    EXPECT_EQ(c.rows(3), (Rows{{0, 0, 42}, {0, 0, 42}}));
}

// A matrix in ordinary memory, its entries random doubles of widely spread magnitudes and
// both signs, so that a sum taken in another order would round otherwise.
struct PlainMatrix {
    std::vector<double> entries;
    // One pointer more than there are rows, the last one null: the square products find their
    // order by it. The others point into `entries`, which must therefore not be resized.
    std::vector<double *> row_pointers;
    PlainMatrix(int32_t rows, int32_t cols, std::mt19937_64 &random)
        : entries(size_t(rows) * size_t(cols)), row_pointers(size_t(rows) + 1, nullptr) {
        std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
        std::uniform_int_distribution<int> exponent(-20, 20);
        // Magnitudes lie below 2^20 and are scaled down by as much as 2^-20. The generator is
        // shared, so the order in which matrices are built decides their contents.
        for (double &e : entries) e = std::ldexp(mantissa(random), exponent(random));
        for (int32_t i = 0; i < rows; ++i)
            row_pointers[size_t(i)] = entries.data() + size_t(i) * size_t(cols);
    }
    Matrix m() { return row_pointers.data(); }
};

// The products as defined: each target element set to 0.0, then each term added in ascending k.
void plain_matprod(int32_t m, int32_t p, int32_t q, Matrix a, Matrix b, Matrix c) {
    for (int32_t i = 0; i < m; ++i)
        for (int32_t j = 0; j < q; ++j) {
            c[i][j] = 0.0;
            // This order is the reference, so it must not be regrouped. Starting from 0.0 matters
            // too: 0.0 + -0.0 is +0.0, and with p = 0 the element is 0.0.
            for (int32_t k = 0; k < p; ++k) c[i][j] = c[i][j] + a[i][k] * b[k][j];
        }
}

void plain_matvecprod(int32_t m, int32_t n, Matrix a, Vector x, Vector y) {
    for (int32_t i = 0; i < m; ++i) {
        y[i] = 0.0;
        for (int32_t k = 0; k < n; ++k) y[i] = y[i] + a[i][k] * x[k];
    }
}

bool same_bits(const std::vector<double> &a, const std::vector<double> &b) {
    // Comparing bytes tells -0.0 from 0.0, which == would treat as equal.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// An m × p matrix times a p × q one; the matrix-vector product uses m and p only.
struct ProductShape {
    int32_t m, p, q;
};

// The fit's shapes (Xᵀ·X for every count it takes, Xᵀ·y, N⁻¹·v) and small shapes around the
// products' blocks of rows and columns.
std::vector<ProductShape> product_shapes() {
    std::vector<ProductShape> shapes;
    for (int32_t count = 3; count <= 512; ++count) shapes.push_back({3, count, 3});
    for (int32_t m = 1; m <= 7; ++m)
        for (int32_t p : {0, 1, 2, 5, 17})
            for (int32_t q = 1; q <= 9; ++q) shapes.push_back({m, p, q});
    return shapes;
}

TEST(Products, GiveTheBitsOfThePlainLoopsOnRandomMatrices) {
    std::mt19937_64 random(20261226);
    for (const ProductShape &s : product_shapes()) {
        PlainMatrix a(s.m, s.p, random), b(s.p, s.q, random), x(1, s.p, random);
        // Both targets start with different random contents, so an element the library leaves
        // unwritten does not match. The 42.0 and 7.0 in the vectors below do the same.
        PlainMatrix got(s.m, s.q, random), want(s.m, s.q, random);
        Lib_matprod(s.m, s.p, s.q, a.m(), b.m(), got.m());
        plain_matprod(s.m, s.p, s.q, a.m(), b.m(), want.m());
        ASSERT_TRUE(same_bits(got.entries, want.entries))
            << "Lib_matprod(" << s.m << ", " << s.p << ", " << s.q << ")";
        std::vector<double> y(size_t(s.m), 42.0), y_want(size_t(s.m), 7.0);
        Lib_matvecprod(s.m, s.p, a.m(), x.m()[0], y.data());
        plain_matvecprod(s.m, s.p, a.m(), x.m()[0], y_want.data());
        ASSERT_TRUE(same_bits(y, y_want)) << "Lib_matvecprod(" << s.m << ", " << s.p << ")";
    }
}

// Every version of the fit's 3 × 3 block, not only the one this processor's products take.
TEST(Products, EveryVersionOfTheFitsBlockGivesTheBitsOfThePlainLoops) {
    std::mt19937_64 random(11);
    for (const zk::ProductVersion &v : zk::product_versions()) {
        // Versions not marked as running are passed over, so a pass speaks only for the others.
        if (!v.runs) continue;
        for (int32_t count : {0, 1, 3, 4, 7, 64, 511, 512}) {
            PlainMatrix a(3, count, random), b(count, 3, random);
            PlainMatrix got(3, 3, random), want(3, 3, random);
            v.block(a.m(), b.m(), got.m(), 0, 0, count);
            plain_matprod(3, count, 3, a.m(), b.m(), want.m());
            EXPECT_TRUE(same_bits(got.entries, want.entries)) << v.name << " at " << count;
        }
    }
}

// The square products are the sized ones at n × n; y·A as a one-row product.
TEST(Products, SquareProductsGiveTheBitsOfThePlainLoops) {
    std::mt19937_64 random(7);
    for (int32_t n = 1; n <= 9; ++n) {
        PlainMatrix a(n, n, random), b(n, n, random), c(n, n, random), want(n, n, random);
        PlainMatrix x(1, n, random), y(1, n, random), y_want(1, n, random);
        ASSERT_EQ(Lib_matmul(a.m(), b.m(), c.m()), 0);
        plain_matprod(n, n, n, a.m(), b.m(), want.m());
        EXPECT_TRUE(same_bits(c.entries, want.entries)) << "Lib_matmul at n = " << n;
        ASSERT_EQ(Lib_vecmat(y.m()[0], x.m()[0], a.m()), 0);
        // `x` has a single row, so x·A is the plain product with m = 1 and p = q = n.
        plain_matprod(1, n, n, x.m(), a.m(), y_want.m());
        EXPECT_TRUE(same_bits(y.entries, y_want.entries)) << "Lib_vecmat at n = " << n;
        ASSERT_EQ(Lib_matvec(y.m()[0], a.m(), x.m()[0]), 0);
        plain_matvecprod(n, n, a.m(), x.m()[0], y_want.m()[0]);
        EXPECT_TRUE(same_bits(y.entries, y_want.entries)) << "Lib_matvec at n = " << n;
    }
}

TEST(Products, DifferentRowCountsWriteNothing) {
    tolvan::TestHost host;
    // Each argument of Lib_matmul is the odd one out once: the second factor, the target, then the
    // first factor. The targets are shared by the calls, so the marker checks at the end cover all
    // of them.
    HostMatrix three(3, 3, 1.0), two(2, 2, 1.0), target(3, 3, 42.0), target2(2, 2, 42.0);
    EXPECT_EQ(Lib_matmul(three.m, two.m, target.m), -1);
    EXPECT_EQ(Lib_matmul(three.m, three.m, target2.m), -1);
    EXPECT_EQ(Lib_matmul(two.m, three.m, target.m), -1);
    EXPECT_EQ(Lib_matcopy(three.m, target2.m), -1);
    EXPECT_EQ(target.rows(3), Rows(3, std::vector<double>(3, 42.0)));
    EXPECT_EQ(target2.rows(2), Rows(2, std::vector<double>(2, 42.0)));
}

} // namespace
