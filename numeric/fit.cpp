// The least-squares parabola through the normal equations: N = XᵀX and v = Xᵀy, then the
// coefficients as N⁻¹·v with the explicit inverse, made exact against the samples where they
// are whole numbers (refine.cpp, exact_fit.cpp) so that dots on a row or a line give that row
// or line. Work storage is taken in a fixed order and released in the reverse order on every
// path.
#include <cmath>

#include "numeric.h"
#include "refine.h"

namespace {

const int32_t kFewestSamples = 3;
const int32_t kMostSamples = 512;
const double kSmallestDeterminant = 0.00001;

// The work storage of one fit, in the order it is taken.
struct FitWork {
    Matrix design = nullptr;     // count × 3: rows (x², x, 1)
    Matrix transposed = nullptr; // 3 × count
    Vector values = nullptr;     // the samples' y
    Matrix normal = nullptr;     // XᵀX, consumed by the inversion
    Matrix inverse = nullptr;
    Vector rhs = nullptr; // Xᵀy
    Vector coefficients = nullptr;
};

void release(FitWork &w) {
    if (w.coefficients) Lib_vecfree(w.coefficients);
    if (w.rhs) Lib_vecfree(w.rhs);
    if (w.inverse) Lib_matfree(w.inverse);
    if (w.normal) Lib_matfree(w.normal);
    if (w.values) Lib_vecfree(w.values);
    if (w.transposed) Lib_matfree(w.transposed);
    if (w.design) Lib_matfree(w.design);
}

// X and Xᵀ side by side, and y.
void fill_design(int32_t count, const FitPoint *points, FitWork &w) {
    for (int32_t i = 0; i < count; ++i) {
        double x = points[i].x;
        w.transposed[0][i] = x * x;
        w.design[i][0] = w.transposed[0][i];
        w.transposed[1][i] = x;
        w.design[i][1] = x;
        w.transposed[2][i] = 1.0;
        w.design[i][2] = 1.0;
        w.values[i] = points[i].y;
    }
}

// Whether the samples lie on at least three distinct x: on fewer the parabola is not unique
// and N is singular, though its rounded determinant may pass the test.
bool on_three_columns(int32_t count, const FitPoint *points) {
    double first = points[0].x;
    int32_t i = 1;
    while (i < count && points[i].x == first) ++i;
    if (i == count) return false;
    double second = points[i].x;
    for (; i < count; ++i)
        if (points[i].x != first && points[i].x != second) return true;
    return false;
}

// N⁻¹·v replaced by the exact fit for whole-number samples within 32 bits (every position
// the pointer gives), refined in pairs of doubles for any other samples.
void settle(int32_t count, const FitPoint *points, const FitWork &w) {
    if (!zk::exact_fit(count, points, w.coefficients))
        zk::refine_fit(count, points, w.inverse, w.coefficients);
}

// The coefficients into w.coefficients: 0, FIT_SINGULAR or FIT_NO_MEMORY.
int32_t solve(int32_t count, const FitPoint *points, FitWork &w) {
    if (!(w.design = Lib_matalloc(count, 3))) return FIT_NO_MEMORY;
    if (!(w.transposed = Lib_matalloc(3, count))) return FIT_NO_MEMORY;
    if (!(w.values = Lib_vecalloc(count))) return FIT_NO_MEMORY;
    fill_design(count, points, w);
    if (!(w.normal = Lib_matalloc(3, 3))) return FIT_NO_MEMORY;
    Lib_matprod(3, count, 3, w.transposed, w.design, w.normal);
    if (!(w.inverse = Lib_matalloc(3, 3))) return FIT_NO_MEMORY;
    double det = Lib_matinv(w.normal, w.inverse);
    if (!(std::fabs(det) > kSmallestDeterminant)) return FIT_SINGULAR; // NaN too
    if (!on_three_columns(count, points)) return FIT_SINGULAR;
    if (!(w.rhs = Lib_vecalloc(3))) return FIT_NO_MEMORY;
    Lib_matvecprod(3, count, w.transposed, w.values, w.rhs);
    if (!(w.coefficients = Lib_vecalloc(3))) return FIT_NO_MEMORY;
    Lib_matvecprod(3, 3, w.inverse, w.rhs, w.coefficients);
    settle(count, points, w);
    return 0;
}

} // namespace

extern "C" int32_t Lib_calcline(int32_t count, const FitPoint *points, double *a_out, double *b_out,
                                double *c_out) {
    if (count < kFewestSamples || count > kMostSamples) return FIT_BAD_COUNT;
    FitWork w;
    int32_t result = solve(count, points, w);
    if (result == 0) {
        *a_out = w.coefficients[0];
        *b_out = w.coefficients[1];
        *c_out = w.coefficients[2];
    }
    release(w);
    return result;
}
