// Iterative refinement of the fit, for samples that are not whole numbers within 32 bits
// (those are fitted exactly, exact_fit.cpp). The explicit inverse of the normal matrix (condition
// numbers near 10¹¹ for x across the screen) leaves relative errors up to about 10⁻⁵ in the
// coefficients; each step c ← c + N⁻¹·(v − N·c) multiplies that error by about cond·ε, as
// long as the residual v − N·c is formed more exactly than N·c could be in doubles. Here it
// is formed from the samples' own sums, not from N (the inversion has consumed it), as pairs
// of doubles (about 100 bits); each product of the residual is split exactly into two doubles and the
// terms are added as in twice the double precision. Plain doubles throughout, no fused or
// extended arithmetic: the same bits in every build.
#include "refine.h"

#include <cmath>

#include "pairs.h"

namespace {

using zk::Pair, zk::fast_two_sum, zk::two_product, zk::two_sum;

Pair plus(Pair a, Pair b) {
    Pair s = two_sum(a.hi, b.hi);
    return fast_two_sum(s.hi, s.lo + a.lo + b.lo);
}

Pair times(Pair a, double b) {
    Pair p = two_product(a.hi, b);
    return fast_two_sum(p.hi, p.lo + a.lo * b);
}

// The sums the normal equations are made of: s[k] = Σxᵏ (k = 0..4), t[k] = Σxᵏ·y (k = 0..2).
struct Moments {
    Pair s[5], t[3];
};

// The sums of any samples as pairs of doubles, each term to about 100 bits.
void paired_moments(int32_t count, const FitPoint *points, Moments &m) {
    m = Moments{};
    m.s[0] = {double(count), 0.0};
    for (int32_t i = 0; i < count; ++i) {
        double x = points[i].x, y = points[i].y;
        Pair xx = two_product(x, x), xxx = times(xx, x);
        m.s[1] = plus(m.s[1], {x, 0.0});
        m.s[2] = plus(m.s[2], xx);
        m.s[3] = plus(m.s[3], xxx);
        m.s[4] = plus(m.s[4], times(xxx, x));
        m.t[0] = plus(m.t[0], {y, 0.0});
        m.t[1] = plus(m.t[1], two_product(x, y));
        m.t[2] = plus(m.t[2], times(xx, y));
    }
}

// Row k of the normal equations' residual, v(k) − Σⱼ N(k, j)·c(j), with N(k, j) = s[4−k−j]
// and v(k) = t[2−k]: each product split exactly into two doubles, the leading parts added by
// error-free additions and every error gathered apart (Ogita, Rump and Oishi's compensated
// dot product), so the row is as exact as if formed in twice the double precision and then
// rounded once.
double residual_row(const Moments &m, int k, const double *c) {
    Pair v = m.t[2 - k];
    double sum = v.hi, errors = v.lo;
    for (int j = 0; j < 3; ++j) {
        Pair n = m.s[4 - k - j];
        Pair product = two_product(-n.hi, c[j]);
        Pair added = two_sum(sum, product.hi);
        sum = added.hi;
        errors += added.lo + product.lo - n.lo * c[j];
    }
    return sum + errors;
}

// The correction N⁻¹·r for the coefficients c.
void correction(const Moments &m, const double *const *inverse, const double *c, double *d) {
    double r[3];
    for (int k = 0; k < 3; ++k) r[k] = residual_row(m, k, c);
    for (int i = 0; i < 3; ++i)
        d[i] = inverse[i][0] * r[0] + inverse[i][1] * r[1] + inverse[i][2] * r[2];
}

// What a correction changes in the curve, roughly in rows: each coefficient's change times
// the root mean square of its power of x over the samples.
struct Weights {
    double a, b;
};

Weights weights_of(const Moments &m) {
    double count = m.s[0].hi;
    return {std::sqrt(std::fabs(m.s[4].hi / count)), std::sqrt(std::fabs(m.s[2].hi / count))};
}

double size_of(const double *d, Weights w) {
    return std::fabs(d[0]) * w.a + std::fabs(d[1]) * w.b + std::fabs(d[2]);
}

// A step rarely helps after the third; the bound only ends a run of ever smaller steps.
const int kMostSteps = 8;
// A correction below an eighth of an ulp of the curve's size changes nothing drawn.
const double kNegligible = 0x1p-55;

// How far c is from solving the normal equations: the residual rows, each over the root of
// its diagonal element of N, so that rows of Σx⁴ and of the count weigh alike (the residual
// of the equilibrated system).
double residual_size(const Moments &m, const double *c) {
    double size = 0.0;
    for (int k = 0; k < 3; ++k) {
        double diagonal = m.s[4 - 2 * k].hi;
        size += std::fabs(residual_row(m, k, c)) / (diagonal > 0.0 ? std::sqrt(diagonal) : 1.0);
    }
    return size;
}

// The steps themselves: c ← c + N⁻¹·r while the corrections shrink.
void refine(const Moments &m, const double *const *inverse, double *c) {
    const Weights w = weights_of(m);
    double d[3];
    correction(m, inverse, c, d);
    for (int step = 0; step < kMostSteps; ++step) {
        if (size_of(d, w) <= kNegligible * size_of(c, w)) return;
        double next[3] = {c[0] + d[0], c[1] + d[1], c[2] + d[2]}, next_d[3];
        correction(m, inverse, next, next_d);
        // Kept only when its own correction is smaller (NaN and infinity never are).
        if (!(size_of(next_d, w) < size_of(d, w))) return;
        for (int i = 0; i < 3; ++i) c[i] = next[i], d[i] = next_d[i];
    }
}

} // namespace

namespace zk {

void refine_fit(int32_t count, const FitPoint *points, const double *const *inverse,
                double *coefficients) {
    Moments m;
    paired_moments(count, points, m);
    double first[3] = {coefficients[0], coefficients[1], coefficients[2]};
    refine(m, inverse, coefficients);
    // The refined coefficients only where they solve the equations better (NaN never does).
    if (!(residual_size(m, coefficients) < residual_size(m, first)))
        for (int i = 0; i < 3; ++i) coefficients[i] = first[i];
}

} // namespace zk
