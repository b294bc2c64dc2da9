// The 256-bit integer of the exact fit. Additions carry word by word through 64-bit
// intermediates; the product keeps only the words below the 256th bit, which in two's
// complement is the signed product whenever that fits.
#include "wide.h"

#include <cmath>

namespace zk {

namespace {

const int kWideBits = 32 * kWideWords;

Wide negated(const Wide &a) {
    Wide r;
    uint64_t carry = 1;
    for (int i = 0; i < kWideWords; ++i) {
        carry += uint64_t(~a.word[i]);
        r.word[i] = uint32_t(carry);
        carry >>= 32;
    }
    return r;
}

Wide magnitude(const Wide &a) { return wide_is_negative(a) ? negated(a) : a; }

// The number of words up to the highest that is not zero, of a value that is not negative.
int significant_words(const Wide &a) {
    int n = kWideWords;
    while (n > 0 && !a.word[n - 1]) --n;
    return n;
}

// The number of significant bits of a value that is not negative.
int bit_length(const Wide &a) {
    for (int i = kWideWords - 1; i >= 0; --i)
        if (a.word[i]) return 32 * i + 32 - __builtin_clz(a.word[i]);
    return 0;
}

Wide shifted_left(const Wide &a, int bits) {
    Wide r{};
    int words = bits / 32, rest = bits % 32;
    for (int i = kWideWords - 1; i >= words; --i) {
        uint64_t w = uint64_t(a.word[i - words]) << rest;
        if (rest && i - words - 1 >= 0) w |= uint64_t(a.word[i - words - 1]) >> (32 - rest);
        r.word[i] = uint32_t(w);
    }
    return r;
}

// a ≥ b for values that are not negative.
bool at_least(const Wide &a, const Wide &b) {
    for (int i = kWideWords - 1; i >= 0; --i)
        if (a.word[i] != b.word[i]) return a.word[i] > b.word[i];
    return true;
}

} // namespace

Wide wide_from(int64_t v) {
    Wide r;
    uint64_t u = uint64_t(v);
    r.word[0] = uint32_t(u);
    r.word[1] = uint32_t(u >> 32);
    uint32_t fill = v < 0 ? 0xffffffffu : 0u;
    for (int i = 2; i < kWideWords; ++i) r.word[i] = fill;
    return r;
}

Wide wide_add(const Wide &a, const Wide &b) {
    Wide r;
    uint64_t carry = 0;
    for (int i = 0; i < kWideWords; ++i) {
        carry += uint64_t(a.word[i]) + b.word[i];
        r.word[i] = uint32_t(carry);
        carry >>= 32;
    }
    return r;
}

Wide wide_sub(const Wide &a, const Wide &b) { return wide_add(a, negated(b)); }

// The magnitudes multiplied over their significant words only, the sign put back after.
Wide wide_mul(const Wide &a, const Wide &b) {
    Wide x = magnitude(a), y = magnitude(b);
    int x_words = significant_words(x), y_words = significant_words(y);
    Wide p{};
    for (int i = 0; i < x_words; ++i) {
        uint64_t carry = 0;
        for (int j = 0; j < y_words && i + j < kWideWords; ++j) {
            carry += uint64_t(x.word[i]) * y.word[j] + p.word[i + j];
            p.word[i + j] = uint32_t(carry);
            carry >>= 32;
        }
        if (i + y_words < kWideWords) p.word[i + y_words] = uint32_t(carry);
    }
    return wide_is_negative(a) != wide_is_negative(b) ? negated(p) : p;
}

bool wide_is_negative(const Wide &a) { return a.word[kWideWords - 1] >> 31; }

bool wide_is_zero(const Wide &a) {
    uint32_t any = 0;
    for (int i = 0; i < kWideWords; ++i) any |= a.word[i];
    return !any;
}

Wide wide_from_sum(const WideSum &s) {
    Wide r;
    int64_t carry = 0;
    for (int i = 0; i < kWideWords; ++i) {
        int64_t v = s.slot[i] + carry;
        r.word[i] = uint32_t(uint64_t(v));
        carry = v >> 32; // arithmetic: the borrow of a negative slot
    }
    return r;
}

namespace {

// The 64 bits from the highest set bit down (fewer for a shorter value), and how far they
// were shifted down: a = top · 2^shift + the bits below.
uint64_t top_bits(const Wide &a, int &shift) {
    int bits = bit_length(a);
    shift = bits > 64 ? bits - 64 : 0;
    int word = shift / 32, rest = shift % 32;
    uint64_t low = a.word[word] >> rest;
    uint64_t middle = word + 1 < kWideWords ? uint64_t(a.word[word + 1]) << (32 - rest) : 0;
    uint64_t high = word + 2 < kWideWords && rest ? uint64_t(a.word[word + 2]) << (64 - rest) : 0;
    return low | middle | high;
}

} // namespace

// An estimate from the two values' leading 64 bits, within two ulps of the quotient, then
// corrected ulp by ulp: the candidate m·2^e is the quotient rounded to nearest exactly when
// |2n − 2m·d·2^e| ≤ d·2^e, scaled by 2^−e where e < 0 so that every term is whole (at most
// d · 2^55, which is why the words reach beyond 256 bits). A tie keeps the even m.
double wide_quotient(const Wide &numerator, const Wide &denominator) {
    if (wide_is_zero(numerator)) return 0.0;
    const Wide n = magnitude(numerator), d = denominator;
    int n_shift = 0, d_shift = 0;
    uint64_t n_top = top_bits(n, n_shift), d_top = top_bits(d, d_shift);
    double estimate = std::ldexp(double(n_top) / double(d_top), n_shift - d_shift);
    for (;;) {
        int exponent = 0;
        double fraction = std::frexp(estimate, &exponent);
        int64_t m = int64_t(std::ldexp(fraction, 53)); // 2^52 ≤ m < 2^53
        int e = exponent - 53;
        Wide twice_n = e < 0 ? shifted_left(n, 1 - e) : shifted_left(n, 1);
        Wide unit = e > 0 ? shifted_left(d, e) : d;
        Wide gap = wide_sub(twice_n, wide_mul(wide_from(2 * m), unit));
        Wide distance = magnitude(gap);
        bool within_half = !at_least(distance, unit);
        bool tie = at_least(distance, unit) && at_least(unit, distance);
        if (within_half || (tie && (m & 1) == 0)) {
            double value = std::ldexp(double(m), e);
            return wide_is_negative(numerator) ? -value : value;
        }
        estimate = std::ldexp(double(wide_is_negative(gap) ? m - 1 : m + 1), e);
    }
}

static_assert(kWideBits >= 256 + 55, "the quotient's scaled terms need 256 + 55 bits");

} // namespace zk
