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

// The number of significant bits of a value that is not negative.
int bit_length(const Wide &a) {
    for (int i = kWideWords - 1; i >= 0; --i)
        if (a.word[i]) {
            int bits = 32 * i;
            for (uint32_t w = a.word[i]; w; w >>= 1) ++bits;
            return bits;
        }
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

Wide wide_mul(const Wide &a, const Wide &b) {
    uint32_t r[kWideWords] = {};
    for (int i = 0; i < kWideWords; ++i) {
        if (!a.word[i]) continue;
        uint64_t carry = 0;
        for (int j = 0; i + j < kWideWords; ++j) {
            carry += uint64_t(a.word[i]) * b.word[j] + r[i + j];
            r[i + j] = uint32_t(carry);
            carry >>= 32;
        }
    }
    Wide p;
    for (int i = 0; i < kWideWords; ++i) p.word[i] = r[i];
    return p;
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

// The quotient's first 56 bits by restoring division of the two values aligned to the same
// length (so that their ratio lies in (1/2, 2)), then rounded to 53 bits with the remainder
// as the sticky bit.
double wide_quotient(const Wide &numerator, const Wide &denominator) {
    if (wide_is_zero(numerator)) return 0.0;
    Wide n = magnitude(numerator), d = denominator;
    int shift = bit_length(n) - bit_length(d); // value = (n' / d') · 2^shift
    if (shift > 0) d = shifted_left(d, shift);
    if (shift < 0) n = shifted_left(n, -shift);
    const int kQuotientBits = 56;
    uint64_t q = 0;
    Wide r = n;
    for (int i = 0; i < kQuotientBits; ++i) {
        q <<= 1;
        if (at_least(r, d)) r = wide_sub(r, d), q |= 1;
        r = shifted_left(r, 1);
    }
    // q = ⌊n'/d' · 2^55⌋, 55 or 56 bits; keep 53 of them.
    int drop = q >> 55 ? 3 : 2;
    uint64_t kept = q >> drop, rest = q & ((uint64_t(1) << drop) - 1);
    uint64_t half = uint64_t(1) << (drop - 1);
    bool sticky = !wide_is_zero(r);
    if (rest > half || (rest == half && (sticky || (kept & 1)))) ++kept;
    double value = std::ldexp(double(kept), drop - (kQuotientBits - 1) + shift);
    return wide_is_negative(numerator) ? -value : value;
}

static_assert(kWideBits == 256, "the exact fit's sums and determinants need 256 bits");

} // namespace zk
