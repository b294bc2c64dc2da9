// The exact least-squares parabola of whole-number dots, for tests and the accuracy study: the
// normal equations' sums and Cramer's rule (each determinant expanded in full) over a plain
// signed integer of up to 1 024 bits, written for clarity, not speed, and sharing no code with
// the module's own exact fit. It answers whether a double is the correctly rounded value of a
// coefficient, and which row the exact curve has at an x, without ever dividing.
#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace zktest {

// Sign and magnitude, the magnitude in 32-bit words from the least significant.
struct Big {
    static constexpr int kWords = 32;
    bool negative = false;
    std::array<uint32_t, kWords> word{};

    static Big of(int64_t v) {
        Big r;
        r.negative = v < 0;
        uint64_t m = v < 0 ? 0 - uint64_t(v) : uint64_t(v);
        r.word[0] = uint32_t(m), r.word[1] = uint32_t(m >> 32);
        return r;
    }
    bool zero() const {
        for (uint32_t w : word)
            if (w) return false;
        return true;
    }
};

inline int bit_length(const Big &a) {
    for (int i = Big::kWords - 1; i >= 0; --i)
        if (a.word[i]) return 32 * i + 32 - __builtin_clz(a.word[i]);
    return 0;
}

// |a| compared with |b|: −1, 0 or 1.
inline int compare_magnitudes(const Big &a, const Big &b) {
    for (int i = Big::kWords - 1; i >= 0; --i)
        if (a.word[i] != b.word[i]) return a.word[i] < b.word[i] ? -1 : 1;
    return 0;
}

inline int compare(const Big &a, const Big &b) {
    bool an = a.negative && !a.zero(), bn = b.negative && !b.zero();
    if (an != bn) return an ? -1 : 1;
    int m = compare_magnitudes(a, b);
    return an ? -m : m;
}

inline Big add_magnitudes(const Big &a, const Big &b, bool negative) {
    Big r;
    r.negative = negative;
    uint64_t carry = 0;
    for (int i = 0; i < Big::kWords; ++i) {
        carry += uint64_t(a.word[i]) + b.word[i];
        r.word[i] = uint32_t(carry);
        carry >>= 32;
    }
    if (carry) std::abort(); // beyond the reference's range: a fault of the test itself
    return r;
}

// |a| − |b| for |a| ≥ |b|.
inline Big sub_magnitudes(const Big &a, const Big &b, bool negative) {
    Big r;
    r.negative = negative;
    int64_t borrow = 0;
    for (int i = 0; i < Big::kWords; ++i) {
        int64_t d = int64_t(a.word[i]) - b.word[i] - borrow;
        borrow = d < 0;
        r.word[i] = uint32_t(d + (borrow << 32));
    }
    return r;
}

inline Big operator+(const Big &a, const Big &b) {
    if (a.negative == b.negative) return add_magnitudes(a, b, a.negative);
    if (compare_magnitudes(a, b) >= 0) return sub_magnitudes(a, b, a.negative);
    return sub_magnitudes(b, a, b.negative);
}

inline Big operator-(const Big &a) {
    Big r = a;
    r.negative = !a.negative;
    return r;
}

inline Big operator-(const Big &a, const Big &b) { return a + -b; }

inline Big operator*(const Big &a, const Big &b) {
    Big r;
    r.negative = a.negative != b.negative;
    if (bit_length(a) + bit_length(b) > 32 * Big::kWords) std::abort();
    int b_words = (bit_length(b) + 31) / 32;
    for (int i = 0; i < Big::kWords; ++i) {
        if (!a.word[i]) continue;
        uint64_t carry = 0;
        for (int j = 0; j < b_words; ++j) {
            carry += uint64_t(a.word[i]) * b.word[j] + r.word[i + j];
            r.word[i + j] = uint32_t(carry);
            carry >>= 32;
        }
        if (i + b_words < Big::kWords) r.word[i + b_words] = uint32_t(carry);
    }
    return r;
}

// a · 2^bits, bits ≥ 0.
inline Big shifted(const Big &a, int bits) {
    if (bit_length(a) + bits > 32 * Big::kWords) std::abort();
    Big r;
    r.negative = a.negative;
    int words = bits / 32, rest = bits % 32;
    for (int i = Big::kWords - 1; i >= words; --i) {
        uint64_t w = uint64_t(a.word[i - words]) << rest;
        if (rest && i - words >= 1) w |= uint64_t(a.word[i - words - 1]) >> (32 - rest);
        r.word[i] = uint32_t(w);
    }
    return r;
}

// A finite double as m · 2^e with m a whole number.
struct Dyadic {
    int64_t m;
    int e;
};
inline Dyadic dyadic_of(double v) {
    int e = 0;
    double f = std::frexp(v, &e); // v = f · 2^e, 0.5 ≤ |f| < 1
    return {int64_t(std::ldexp(f, 53)), e - 53};
}

// |num/den − v| compared with |num/den − w| (den > 0), for finite v, w: −1, 0 or 1. Both
// distances are taken times den · 2^−low, low the smaller exponent when it is negative, so
// that every term is a whole number.
inline int compare_distances(const Big &num, const Big &den, double v, double w) {
    Dyadic dv = dyadic_of(v), dw = dyadic_of(w);
    int low = std::min(0, std::min(dv.e, dw.e));
    Big scaled_num = shifted(num, -low);
    auto times_den = [&](Dyadic d) { return shifted(Big::of(d.m) * den, d.e - low); };
    return compare_magnitudes(scaled_num - times_den(dv), scaled_num - times_den(dw));
}

// Whether v is num/den (den > 0) rounded to the nearest double, ties to the even one.
inline bool correctly_rounded(const Big &num, const Big &den, double v) {
    if (num.zero()) return v == 0.0;
    if (v == 0.0 || !std::isfinite(v)) return false;
    bool even = (dyadic_of(v).m & 1) == 0;
    for (double w : {std::nextafter(v, INFINITY), std::nextafter(v, -INFINITY)}) {
        int c = compare_distances(num, den, v, w);
        if (c > 0 || (c == 0 && !even)) return false;
    }
    return true;
}

// The exact fit: a = da/d, b = db/d, c = dc/d with d > 0, or d = 0 for a set on fewer than
// three distinct x.
struct ExactParabola {
    Big d, da, db, dc;

    // The value's numerator at x: (da·x² + db·x + dc), the value being that over d.
    Big numerator(int64_t x) const {
        Big bx = Big::of(x);
        return da * bx * bx + db * bx + dc;
    }
    // The exact curve's row at x (its value truncated toward zero): −1 when that lies outside
    // rows 0 to height − 1, and −2 when it is none of guess − 1, guess and guess + 1.
    int64_t row(int64_t x, int64_t height, int64_t guess) const {
        Big n = numerator(x);
        if (!(compare(n, -d) > 0 && compare(n, Big::of(height) * d) < 0)) return -1;
        for (int64_t r : {guess, guess - 1, guess + 1}) {
            if (r < 0 || r >= height) continue;
            bool from = r == 0 ? compare(n, -d) > 0 : compare(n, Big::of(r) * d) >= 0;
            if (from && compare(n, Big::of(r + 1) * d) < 0) return r;
        }
        return -2;
    }
};

inline Big det3(const Big m[3][3]) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

struct WholeDot {
    int64_t x, y;
};

inline ExactParabola exact_parabola(const std::vector<WholeDot> &dots) {
    Big s[5], t[3];
    for (const WholeDot &dot : dots) {
        Big x = Big::of(dot.x), y = Big::of(dot.y), p = Big::of(1);
        for (int k = 0; k < 5; ++k, p = p * x) {
            s[k] = s[k] + p;
            if (k < 3) t[k] = t[k] + y * p;
        }
    }
    const Big n[3][3] = {{s[4], s[3], s[2]}, {s[3], s[2], s[1]}, {s[2], s[1], s[0]}};
    const Big v[3] = {t[2], t[1], t[0]};
    ExactParabola f;
    f.d = det3(n);
    Big *out[3] = {&f.da, &f.db, &f.dc};
    for (int column = 0; column < 3; ++column) {
        Big m[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) m[i][j] = j == column ? v[i] : n[i][j];
        *out[column] = det3(m);
    }
    return f;
}

} // namespace zktest
