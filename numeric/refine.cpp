// Iterative refinement of the fit. The explicit inverse of the normal matrix (condition
// numbers near 10¹¹ for x across the screen) leaves relative errors up to about 10⁻⁵ in the
// coefficients; each step c ← c + N⁻¹·(v − N·c) multiplies that error by about cond·ε, as
// long as the residual v − N·c is formed more exactly than N·c could be in doubles. Here it
// is formed from the samples' sums: held exactly for whole-number samples (64-bit integer
// sums), as pairs of doubles for any other, with every product split exactly into two doubles
// and the terms of a residual added without any rounding (an expansion of doubles), so only
// the final value is rounded. Plain doubles throughout, no fused or extended arithmetic: the
// same bits in every build.
#include "refine.h"

#include <cmath>

namespace {

// An unevaluated sum hi + lo.
struct Pair {
    double hi, lo;
};

// a + b exactly, for any a and b.
Pair two_sum(double a, double b) {
    double s = a + b;
    double b_part = s - a;
    double a_part = s - b_part;
    return {s, (a - a_part) + (b - b_part)};
}

// a + b exactly, when |a| ≥ |b| or a is 0.
Pair fast_two_sum(double a, double b) {
    double s = a + b;
    return {s, b - (s - a)};
}

// a into two halves of 26 bits each, a = hi + lo (Veltkamp).
Pair split(double a) {
    const double kSplitter = 134217729.0;  // 2^27 + 1
    double t = kSplitter * a;
    double hi = t - (t - a);
    return {hi, a - hi};
}

// a·b exactly (Dekker), barring overflow and underflow.
Pair two_product(double a, double b) {
    double p = a * b;
    Pair x = split(a), y = split(b);
    double err = ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo;
    return {p, err};
}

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

// Whole-number samples up to this magnitude keep every sum within 2^61 (512 · 8192⁴).
const double kLargestWhole = 8192.0;

bool small_whole(double v) { return std::fabs(v) <= kLargestWhole && v == std::floor(v); }

// An integer below 2^62 in magnitude as an exact pair of doubles.
Pair exact_pair(int64_t v) {
    double hi = double(v);
    return {hi, double(v - int64_t(hi))};
}

// The sums exactly, in 64-bit integers; false (nothing stored) unless every sample is a
// small whole number.
bool whole_moments(int32_t count, const FitPoint *points, Moments &m) {
    int64_t s[5] = {0, 0, 0, 0, 0}, t[3] = {0, 0, 0};
    for (int32_t i = 0; i < count; ++i) {
        if (!small_whole(points[i].x) || !small_whole(points[i].y)) return false;
        int64_t x = int64_t(points[i].x), y = int64_t(points[i].y), xx = x * x;
        s[1] += x, s[2] += xx, s[3] += xx * x, s[4] += xx * xx;
        t[0] += y, t[1] += x * y, t[2] += xx * y;
    }
    s[0] = count;
    for (int k = 0; k < 5; ++k) m.s[k] = exact_pair(s[k]);
    for (int k = 0; k < 3; ++k) m.t[k] = exact_pair(t[k]);
    return true;
}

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

// A sum of doubles held without rounding: non-overlapping parts in increasing magnitude,
// zeros left out (Shewchuk's expansions). 14 terms never need more than 14 parts.
struct Expansion {
    double part[16];
    int n = 0;

    void add(double b) {
        int kept = 0;
        for (int i = 0; i < n; ++i) {
            Pair s = two_sum(b, part[i]);
            if (s.lo != 0.0) part[kept++] = s.lo;
            b = s.hi;
        }
        if (b != 0.0) part[kept++] = b;
        n = kept;
    }
    void add(Pair p) {
        add(p.hi);
        add(p.lo);
    }
    // The sum, rounded: the parts from the smallest up.
    double value() const {
        double sum = 0.0;
        for (int i = 0; i < n; ++i) sum += part[i];
        return sum;
    }
};

// Row k of the normal equations' residual, v(k) − Σⱼ N(k, j)·c(j), with N(k, j) = s[4−k−j]
// and v(k) = t[2−k]: every term exact, rounded once at the end.
double residual_row(const Moments &m, int k, const double *c) {
    Expansion e;
    e.add(m.t[2 - k]);
    for (int j = 0; j < 3; ++j) {
        Pair s = m.s[4 - k - j];
        e.add(two_product(-s.hi, c[j]));
        e.add(two_product(-s.lo, c[j]));
    }
    return e.value();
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

}  // namespace

namespace zk {

void refine_fit(int32_t count, const FitPoint *points, const double *const *inverse,
                double *coefficients) {
    Moments m;
    if (!whole_moments(count, points, m)) paired_moments(count, points, m);
    const Weights w = weights_of(m);
    double *c = coefficients, d[3];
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

}  // namespace zk
