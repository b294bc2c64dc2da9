// Signed integers of N 32-bit words for the exact fit, in two's complement, the least
// significant word first. The 32-bit build has no 128-bit integer, so every step works on
// 32-bit words with 64-bit intermediates; the fit takes as few words as its samples need.
// Internal to the module (C++), all inline: no host call, no allocation.
#ifndef ZENTHRAK_WIDE_H
#define ZENTHRAK_WIDE_H

#include <stdint.h>

#include <cmath>

namespace zk {

template <int N> struct Wide {
    uint32_t word[N];
};

template <int N> bool wide_is_negative(const Wide<N> &a) { return a.word[N - 1] >> 31; }

template <int N> bool wide_is_zero(const Wide<N> &a) {
    uint32_t any = 0;
    for (int i = 0; i < N; ++i) any |= a.word[i];
    return !any;
}

template <int N> Wide<N> wide_from(int64_t v) {
    Wide<N> r;
    uint64_t u = uint64_t(v);
    r.word[0] = uint32_t(u);
    r.word[1] = uint32_t(u >> 32);
    uint32_t fill = v < 0 ? 0xffffffffu : 0u;
    for (int i = 2; i < N; ++i) r.word[i] = fill;
    return r;
}

template <int N> Wide<N> wide_add(const Wide<N> &a, const Wide<N> &b) {
    Wide<N> r;
    uint64_t carry = 0;
    for (int i = 0; i < N; ++i) {
        carry += uint64_t(a.word[i]) + b.word[i];
        r.word[i] = uint32_t(carry);
        carry >>= 32;
    }
    return r;
}

template <int N> Wide<N> wide_negated(const Wide<N> &a) {
    Wide<N> r;
    uint64_t carry = 1;
    for (int i = 0; i < N; ++i) {
        carry += uint64_t(~a.word[i]);
        r.word[i] = uint32_t(carry);
        carry >>= 32;
    }
    return r;
}

template <int N> Wide<N> wide_sub(const Wide<N> &a, const Wide<N> &b) {
    Wide<N> r;
    uint64_t carry = 1; // a + ~b + 1
    for (int i = 0; i < N; ++i) {
        carry += uint64_t(a.word[i]) + uint32_t(~b.word[i]);
        r.word[i] = uint32_t(carry);
        carry >>= 32;
    }
    return r;
}

template <int N> Wide<N> wide_magnitude(const Wide<N> &a) {
    return wide_is_negative(a) ? wide_negated(a) : a;
}

// The number of words up to the highest that is not zero, of a value that is not negative.
template <int N> int wide_words(const Wide<N> &a) {
    int n = N;
    while (n > 0 && !a.word[n - 1]) --n;
    return n;
}

// Whether a lies within ±2^63: every word above the lowest two a copy of its sign.
template <int N> bool wide_is_narrow(const Wide<N> &a) {
    uint32_t fill = uint32_t(0) - (a.word[1] >> 31);
    uint32_t other = 0;
    for (int i = 2; i < N; ++i) other |= a.word[i] ^ fill;
    return !other;
}

// The product of two values within ±2^63: their magnitudes' four 32-bit partial products.
template <int N> Wide<N> wide_mul_narrow(const Wide<N> &a, const Wide<N> &b) {
    static_assert(N >= 4, "the product of two values within ±2^63 takes four words");
    uint64_t x = uint64_t(a.word[1]) << 32 | a.word[0], y = uint64_t(b.word[1]) << 32 | b.word[0];
    bool negative = (x >> 63) != (y >> 63);
    x = x >> 63 ? 0 - x : x, y = y >> 63 ? 0 - y : y;
    uint64_t x0 = x & 0xffffffffu, x1 = x >> 32, y0 = y & 0xffffffffu, y1 = y >> 32;
    uint64_t low = x0 * y0, mid1 = x1 * y0, mid2 = x0 * y1, high = x1 * y1;
    uint64_t middle = (low >> 32) + (mid1 & 0xffffffffu) + (mid2 & 0xffffffffu);
    uint64_t top = high + (mid1 >> 32) + (mid2 >> 32) + (middle >> 32);
    Wide<N> p{};
    p.word[0] = uint32_t(low), p.word[1] = uint32_t(middle);
    p.word[2] = uint32_t(top), p.word[3] = uint32_t(top >> 32);
    return negative ? wide_negated(p) : p;
}

// The product, which must lie within the N words: the magnitudes multiplied over their
// significant words only, the sign put back after.
template <int N> Wide<N> wide_mul(const Wide<N> &a, const Wide<N> &b) {
    if (wide_is_narrow(a) && wide_is_narrow(b)) return wide_mul_narrow(a, b);
    Wide<N> x = wide_magnitude(a), y = wide_magnitude(b);
    int x_words = wide_words(x), y_words = wide_words(y);
    Wide<N> p{};
    for (int i = 0; i < x_words; ++i) {
        uint64_t carry = 0;
        for (int j = 0; j < y_words && i + j < N; ++j) {
            carry += uint64_t(x.word[i]) * y.word[j] + p.word[i + j];
            p.word[i + j] = uint32_t(carry);
            carry >>= 32;
        }
        if (i + y_words < N) p.word[i + y_words] = uint32_t(carry);
    }
    return wide_is_negative(a) != wide_is_negative(b) ? wide_negated(p) : p;
}

// Sums of signed pieces of 32 bits, one a word, carried into a Wide only at the end: a sum of
// many terms costs one addition a piece a term. Each slot holds any sum below 2^62 in
// magnitude.
struct WideSum {
    int64_t slot[4];
};

// Adds sign·magnitude, the magnitude given as 32-bit pieces from the lowest; sign ±1.
inline void wide_sum_add(WideSum &s, int64_t sign, uint64_t p0, uint64_t p1 = 0, uint64_t p2 = 0,
                         uint64_t p3 = 0) {
    s.slot[0] += sign * int64_t(p0);
    s.slot[1] += sign * int64_t(p1);
    s.slot[2] += sign * int64_t(p2);
    s.slot[3] += sign * int64_t(p3);
}

template <int N> Wide<N> wide_from_sum(const WideSum &s) {
    Wide<N> r;
    int64_t carry = 0;
    for (int i = 0; i < N; ++i) {
        int64_t v = (i < 4 ? s.slot[i] : 0) + carry;
        r.word[i] = uint32_t(uint64_t(v));
        carry = v >> 32; // arithmetic: the borrow of a negative slot
    }
    return r;
}

// The number of significant bits of a value that is not negative.
template <int N> int wide_bits(const Wide<N> &a) {
    for (int i = N - 1; i >= 0; --i)
        if (a.word[i]) return 32 * i + 32 - __builtin_clz(a.word[i]);
    return 0;
}

// a · 2^bits, which must fit.
template <int N> Wide<N> wide_shifted(const Wide<N> &a, int bits) {
    Wide<N> r{};
    int words = bits / 32, rest = bits % 32;
    for (int i = N - 1; i >= words; --i) {
        uint64_t w = uint64_t(a.word[i - words]) << rest;
        if (rest && i - words - 1 >= 0) w |= uint64_t(a.word[i - words - 1]) >> (32 - rest);
        r.word[i] = uint32_t(w);
    }
    return r;
}

// a ≥ b for values that are not negative.
template <int N> bool wide_at_least(const Wide<N> &a, const Wide<N> &b) {
    for (int i = N - 1; i >= 0; --i)
        if (a.word[i] != b.word[i]) return a.word[i] > b.word[i];
    return true;
}

// The 64 bits from the highest set bit down (fewer for a shorter value), and how far they
// were shifted down: a = top · 2^shift + the bits below.
template <int N> uint64_t wide_top(const Wide<N> &a, int &shift) {
    int bits = wide_bits(a);
    shift = bits > 64 ? bits - 64 : 0;
    int word = shift / 32, rest = shift % 32;
    uint64_t low = a.word[word] >> rest;
    uint64_t middle = word + 1 < N ? uint64_t(a.word[word + 1]) << (32 - rest) : 0;
    uint64_t high = word + 2 < N && rest ? uint64_t(a.word[word + 2]) << (64 - rest) : 0;
    return low | middle | high;
}

// numerator / denominator rounded to the nearest double, ties to even; denominator > 0. An
// estimate from the two values' leading 64 bits lies within two ulps of the quotient; it is
// then corrected ulp by ulp: the candidate m·2^e is the quotient rounded to nearest exactly
// when |2n − 2m·d·2^e| ≤ d·2^e, scaled by 2^−e where e < 0 so that every term is whole. So
// the words must hold 2n, and d·2^55 where the quotient is below 2^53; a tie keeps the even m.
template <int N> double wide_quotient(const Wide<N> &numerator, const Wide<N> &denominator) {
    if (wide_is_zero(numerator)) return 0.0;
    const Wide<N> n = wide_magnitude(numerator), d = denominator;
    int n_shift = 0, d_shift = 0;
    uint64_t n_top = wide_top(n, n_shift), d_top = wide_top(d, d_shift);
    double estimate = std::ldexp(double(n_top) / double(d_top), n_shift - d_shift);
    for (;;) {
        int exponent = 0;
        double fraction = std::frexp(estimate, &exponent);
        int64_t m = int64_t(std::ldexp(fraction, 53)); // 2^52 ≤ m < 2^53
        int e = exponent - 53;
        Wide<N> twice_n = wide_shifted(n, e < 0 ? 1 - e : 1);
        Wide<N> unit = e > 0 ? wide_shifted(d, e) : d;
        Wide<N> gap = wide_sub(twice_n, wide_mul(wide_from<N>(2 * m), unit));
        Wide<N> distance = wide_magnitude(gap);
        bool within_half = !wide_at_least(distance, unit);
        bool tie = wide_at_least(distance, unit) && wide_at_least(unit, distance);
        if (within_half || (tie && (m & 1) == 0)) {
            double value = std::ldexp(double(m), e);
            return wide_is_negative(numerator) ? -value : value;
        }
        estimate = std::ldexp(double(wide_is_negative(gap) ? m - 1 : m + 1), e);
    }
}

} // namespace zk

#endif
