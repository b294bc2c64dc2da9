// The exact least-squares parabola of whole-number samples within 32 bits. The normal
// equations' sums Σxᵏ (k ≤ 4) and Σy·xᵏ (k ≤ 2) are whole numbers below 2^134 for 512
// samples of magnitude up to 2^31; Cramer's rule through the cofactors of the symmetric
// normal matrix then needs at most 2^246 (the determinant, a Gram determinant, at most
// Σx⁴·Σx²·count < 2^213), and rounding each coefficient, its numerator over the determinant,
// needs 2^268: ten words. Samples up to 2048 in magnitude, the screen's among them, keep the
// sums below 2^53, exact in doubles, the numerators below 2^106 and the determinant below
// 2^93: six words, which is most of the speed of the on-screen fit.
#include <cmath>

#include "refine.h"
#include "wide.h"

namespace {

const int kSmallWords = 6, kWideWords = 10;

// The normal equations' sums: s[k] = Σxᵏ, t[k] = Σy·xᵏ.
template <int N> struct ExactMoments {
    zk::Wide<N> s[5], t[3];
};

// Whole-number samples up to this magnitude keep every product and every partial sum a whole
// number of at most 2^53 (512 · 2048⁴), so plain doubles hold the sums exactly, added in any
// order.
const double kLargestSmall = 2048.0;
// Adding and taking away 1.5 · 2^52 rounds a double below 2^51 to a whole number.
const double kRounder = 0x1.8p52;

// The sums of one run of samples, and whether each was a whole number (the magnitude is
// checked once, at the end, from the largest).
struct SmallSums {
    double s1 = 0, s2 = 0, s3 = 0, s4 = 0, t0 = 0, t1 = 0, t2 = 0, largest = 0;
    int whole = 1;

    void add(const FitPoint &p) {
        double x = p.x, y = p.y, xx = x * x;
        whole &= int((x + kRounder) - kRounder == x) & int((y + kRounder) - kRounder == y);
        double size = std::fabs(x) > std::fabs(y) ? std::fabs(x) : std::fabs(y);
        largest = size > largest ? size : largest; // a NaN is no whole number already
        s1 += x, s2 += xx, s3 += xx * x, s4 += xx * xx;
        t0 += y, t1 += x * y, t2 += xx * y;
    }
};

// The sums in doubles: false (nothing stored) unless every sample is a whole number within
// kLargestSmall. The even and the odd samples are summed apart, so that the two chains of
// additions run side by side; exact sums, so the same sums.
bool small_moments(int32_t count, const FitPoint *points, ExactMoments<kSmallWords> &m) {
    SmallSums even, odd;
    int32_t i = 0;
    for (; i + 1 < count; i += 2) even.add(points[i]), odd.add(points[i + 1]);
    if (i < count) even.add(points[i]);
    if (!(even.whole & odd.whole) || even.largest > kLargestSmall || odd.largest > kLargestSmall)
        return false;
    const double s[5] = {double(count), even.s1 + odd.s1, even.s2 + odd.s2, even.s3 + odd.s3,
                         even.s4 + odd.s4};
    const double t[3] = {even.t0 + odd.t0, even.t1 + odd.t1, even.t2 + odd.t2};
    for (int k = 0; k < 5; ++k) m.s[k] = zk::wide_from<kSmallWords>(int64_t(s[k]));
    for (int k = 0; k < 3; ++k) m.t[k] = zk::wide_from<kSmallWords>(int64_t(t[k]));
    return true;
}

const double kLowest = -2147483648.0, kHighest = 2147483647.0;

bool whole_in_32_bits(double v) {
    return v >= kLowest && v <= kHighest && double(int32_t(v)) == v; // NaN fails the range
}

const uint64_t kLow = 0xffffffffu;

// x³ or y·x²: a 32-bit magnitude times a 64-bit one, as three pieces.
void add_96(zk::WideSum &sum, int64_t sign, uint64_t square, uint64_t m) {
    uint64_t lo = (square & kLow) * m, hi = (square >> 32) * m;
    zk::wide_sum_add(sum, sign, lo & kLow, (lo >> 32) + (hi & kLow), hi >> 32);
}

// The sums of any whole-number samples within 32 bits, each power split into 32-bit pieces
// added apart; false (nothing stored) for any other sample.
bool wide_moments(int32_t count, const FitPoint *points, ExactMoments<kWideWords> &m) {
    zk::WideSum s2{}, s3{}, s4{}, t1{}, t2{};
    int64_t s1 = 0, t0 = 0;
    for (int32_t i = 0; i < count; ++i) {
        double xd = points[i].x, yd = points[i].y;
        if (!whole_in_32_bits(xd) || !whole_in_32_bits(yd)) return false;
        int64_t x = int64_t(xd), y = int64_t(yd);
        int64_t sx = x < 0 ? -1 : 1, sy = y < 0 ? -1 : 1;
        uint64_t ux = uint64_t(x * sx), uy = uint64_t(y * sy), xx = ux * ux, xy = ux * uy;
        s1 += x, t0 += y;
        zk::wide_sum_add(s2, 1, xx & kLow, xx >> 32);
        add_96(s3, sx, xx, ux);
        uint64_t lo = xx & kLow, hi = xx >> 32, cross = lo * hi;
        uint64_t low = lo * lo, high = hi * hi;
        zk::wide_sum_add(s4, 1, low & kLow, (low >> 32) + 2 * (cross & kLow),
                         2 * (cross >> 32) + (high & kLow), high >> 32);
        zk::wide_sum_add(t1, sx * sy, xy & kLow, xy >> 32);
        add_96(t2, sy, xx, uy);
    }
    m.s[0] = zk::wide_from<kWideWords>(count);
    m.s[1] = zk::wide_from<kWideWords>(s1);
    m.s[2] = zk::wide_from_sum<kWideWords>(s2);
    m.s[3] = zk::wide_from_sum<kWideWords>(s3);
    m.s[4] = zk::wide_from_sum<kWideWords>(s4);
    m.t[0] = zk::wide_from<kWideWords>(t0);
    m.t[1] = zk::wide_from_sum<kWideWords>(t1);
    m.t[2] = zk::wide_from_sum<kWideWords>(t2);
    return true;
}

// p·q − r·u
template <int N>
zk::Wide<N> cross(const zk::Wide<N> &p, const zk::Wide<N> &q, const zk::Wide<N> &r,
                  const zk::Wide<N> &u) {
    return zk::wide_sub(zk::wide_mul(p, q), zk::wide_mul(r, u));
}

// p·x + q·y + r·z
template <int N>
zk::Wide<N> dot3(const zk::Wide<N> &p, const zk::Wide<N> &q, const zk::Wide<N> &r,
                 const zk::Wide<N> &x, const zk::Wide<N> &y, const zk::Wide<N> &z) {
    return zk::wide_add(zk::wide_add(zk::wide_mul(p, x), zk::wide_mul(q, y)), zk::wide_mul(r, z));
}

// Cramer's rule: false (nothing stored) for a set on fewer than three distinct x, whose
// determinant is 0.
template <int N> bool solve(const ExactMoments<N> &m, double *coefficients) {
    const zk::Wide<N> *s = m.s, *t = m.t;
    // N = [[s4 s3 s2] [s3 s2 s1] [s2 s1 s0]], v = (t2 t1 t0); the cofactors of N.
    zk::Wide<N> c00 = cross(s[2], s[0], s[1], s[1]), c01 = cross(s[1], s[2], s[3], s[0]);
    zk::Wide<N> c02 = cross(s[3], s[1], s[2], s[2]), c11 = cross(s[4], s[0], s[2], s[2]);
    zk::Wide<N> c12 = cross(s[2], s[3], s[4], s[1]), c22 = cross(s[4], s[2], s[3], s[3]);
    zk::Wide<N> det = dot3(s[4], s[3], s[2], c00, c01, c02);
    if (zk::wide_is_zero(det) || zk::wide_is_negative(det)) return false;
    coefficients[0] = zk::wide_quotient(dot3(c00, c01, c02, t[2], t[1], t[0]), det);
    coefficients[1] = zk::wide_quotient(dot3(c01, c11, c12, t[2], t[1], t[0]), det);
    coefficients[2] = zk::wide_quotient(dot3(c02, c12, c22, t[2], t[1], t[0]), det);
    return true;
}

} // namespace

namespace zk {

bool exact_fit(int32_t count, const FitPoint *points, double *coefficients) {
    ExactMoments<kSmallWords> small;
    if (small_moments(count, points, small)) return solve(small, coefficients);
    ExactMoments<kWideWords> wide;
    return wide_moments(count, points, wide) && solve(wide, coefficients);
}

} // namespace zk
