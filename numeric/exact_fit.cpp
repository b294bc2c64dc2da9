// The exact least-squares parabola of whole-number samples within 32 bits. The normal
// equations' sums Σxᵏ (k ≤ 4) and Σy·xᵏ (k ≤ 2) are whole numbers below 2^134 for 512
// samples of magnitude up to 2^31; Cramer's rule through the cofactors of the symmetric
// normal matrix then needs at most 2^246, so every step is exact in 256 bits, and each
// coefficient is its numerator over the determinant, rounded once.
#include "refine.h"

#include <cmath>

#include "wide.h"

namespace {

const double kLowest = -2147483648.0, kHighest = 2147483647.0;

bool whole_in_32_bits(double v) {
    return v >= kLowest && v <= kHighest && double(int32_t(v)) == v; // NaN fails the range
}

// The normal equations' sums: s[k] = Σxᵏ, t[k] = Σy·xᵏ.
struct ExactMoments {
    zk::Wide s[5], t[3];
};

const uint64_t kLow = 0xffffffffu;

// x³ or y·x²: a 32-bit magnitude times a 64-bit one, as three pieces.
void add_96(zk::WideSum &sum, int64_t sign, uint64_t square, uint64_t m) {
    uint64_t lo = (square & kLow) * m, hi = (square >> 32) * m;
    zk::wide_sum_add(sum, sign, lo & kLow, (lo >> 32) + (hi & kLow), hi >> 32);
}

// Whole-number samples up to this magnitude keep every product and every partial sum a whole
// number of at most 2^53 (512 · 2048⁴), so plain doubles hold the sums exactly.
const double kLargestSmall = 2048.0;
// Adding and taking away 1.5 · 2^52 rounds a double below 2^51 to a whole number.
const double kRounder = 0x1.8p52;

// 1 for a whole number within kLargestSmall, else 0 (NaN too); no branch.
int small_whole(double v) {
    return int(std::fabs(v) <= kLargestSmall) & int((v + kRounder) - kRounder == v);
}

// The sums in doubles, exact for the screen's samples and their like: false (nothing stored)
// unless every sample is a whole number within kLargestSmall.
bool small_moments(int32_t count, const FitPoint *points, ExactMoments &m) {
    double s[5] = {double(count), 0, 0, 0, 0}, t[3] = {0, 0, 0};
    int small = 1;
    for (int32_t i = 0; i < count; ++i) {
        double x = points[i].x, y = points[i].y, xx = x * x;
        small &= small_whole(x) & small_whole(y); // no branch in the loop
        s[1] += x, s[2] += xx, s[3] += xx * x, s[4] += xx * xx;
        t[0] += y, t[1] += x * y, t[2] += xx * y;
    }
    if (!small) return false;
    for (int k = 0; k < 5; ++k) m.s[k] = zk::wide_from(int64_t(s[k]));
    for (int k = 0; k < 3; ++k) m.t[k] = zk::wide_from(int64_t(t[k]));
    return true;
}

// The sums of any whole-number samples within 32 bits, each power split into 32-bit pieces
// added apart; false (nothing stored) for any other sample.
bool wide_moments(int32_t count, const FitPoint *points, ExactMoments &m) {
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
    m.s[0] = zk::wide_from(count);
    m.s[1] = zk::wide_from(s1);
    m.s[2] = zk::wide_from_sum(s2);
    m.s[3] = zk::wide_from_sum(s3);
    m.s[4] = zk::wide_from_sum(s4);
    m.t[0] = zk::wide_from(t0);
    m.t[1] = zk::wide_from_sum(t1);
    m.t[2] = zk::wide_from_sum(t2);
    return true;
}

// p·q − r·u
zk::Wide cross(const zk::Wide &p, const zk::Wide &q, const zk::Wide &r, const zk::Wide &u) {
    return zk::wide_sub(zk::wide_mul(p, q), zk::wide_mul(r, u));
}

// p·x + q·y + r·z
zk::Wide dot3(const zk::Wide &p, const zk::Wide &q, const zk::Wide &r, const zk::Wide &x,
              const zk::Wide &y, const zk::Wide &z) {
    return zk::wide_add(zk::wide_add(zk::wide_mul(p, x), zk::wide_mul(q, y)), zk::wide_mul(r, z));
}

} // namespace

namespace zk {

bool exact_fit(int32_t count, const FitPoint *points, double *coefficients) {
    ExactMoments m;
    if (!small_moments(count, points, m) && !wide_moments(count, points, m)) return false;
    const Wide *s = m.s, *t = m.t;
    // N = [[s4 s3 s2] [s3 s2 s1] [s2 s1 s0]], v = (t2 t1 t0); the cofactors of N.
    Wide c00 = cross(s[2], s[0], s[1], s[1]), c01 = cross(s[1], s[2], s[3], s[0]);
    Wide c02 = cross(s[3], s[1], s[2], s[2]), c11 = cross(s[4], s[0], s[2], s[2]);
    Wide c12 = cross(s[2], s[3], s[4], s[1]), c22 = cross(s[4], s[2], s[3], s[3]);
    Wide det = dot3(s[4], s[3], s[2], c00, c01, c02);
    if (wide_is_zero(det) || wide_is_negative(det)) return false; // fewer than three columns
    coefficients[0] = wide_quotient(dot3(c00, c01, c02, t[2], t[1], t[0]), det);
    coefficients[1] = wide_quotient(dot3(c01, c11, c12, t[2], t[1], t[0]), det);
    coefficients[2] = wide_quotient(dot3(c02, c12, c22, t[2], t[1], t[0]), det);
    return true;
}

} // namespace zk
