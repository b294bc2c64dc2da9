// Number to text: fixed-point and exponent texts of doubles, and the three converters' C
// entries (integer texts are in integer.h, inline for the engine's loop). The converters
// write through a plain pointer with no check a character: only the runs whose length the
// precision sets can be long, and those are measured once.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine.h"
#include "integer.h"
#include "text.h"

namespace zk {
namespace {

// Decimal digits backwards before `end`, two a step; returns where they begin.
template <class Unsigned>
char *decimal_backwards(char *end, Unsigned u) {
    char *p = end;
    while (u >= 100) {
        p -= 2;
        std::memcpy(p, kDigitPairs + 2 * (u % 100), 2);
        u /= 100;
    }
    if (u >= 10) {
        p -= 2;
        std::memcpy(p, kDigitPairs + 2 * u, 2);
    } else {
        *--p = char('0' + u);
    }
    return p;
}

// Decimal digits of the integer part of a fixed text from `at` on; returns their end. The part
// may take 64 bits, beyond the 32 of the word texts of integer.h.
char *put_whole(char *at, uint64_t u) {
    if (u <= UINT32_MAX) {
        char *end = at + decimal_length(uint32_t(u));
        decimal_backwards(end, uint32_t(u));
        return end;
    }
    char store[kMaxWholeDigits];
    char *end = store + sizeof store;
    char *begin = decimal_backwards(end, u);
    std::memcpy(at, begin, size_t(end - begin));
    return at + (end - begin);
}

// ---- Fraction digits --------------------------------------------------------------------
// The digits are those of the double loop "f = f * 10; digit = f truncated; f = f - digit"
// (0 <= f < 1, the fraction of v), whose steps form one long dependency chain. Once f is a
// whole multiple of 2^-50, every later product is exact (five times a number below 2^50 fits
// the 53 bits of a double) and the subtraction always is, so from there on the loop gives the
// exact decimal digits of f, found four at a time in integers. f lies on the grid of v's last
// place, and each step in doubles makes that grid at least twice as coarse: from v's binary
// exponent e, 2 - e steps in doubles reach 2^-50.
constexpr int kExactBits = 50;
constexpr uint64_t kExactMask = (uint64_t(1) << kExactBits) - 1;
constexpr double kExactScale = 1125899906842624.0; // 2^50

int binary_exponent(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return int((bits >> 52) & 0x7FF) - 1023;
}

// n fraction digits of v, whose integer part is `whole` (v >= 0).
char *put_fraction(char *at, double v, double whole, size_t n) {
    if (n == 0) return at;
    double f = v - whole;
    const int e = binary_exponent(v);
    const size_t rounded = e >= 2 ? 0 : size_t(2 - e); // steps whose product may round
    size_t i = 0;
    for (; i < n && i < rounded; ++i) {
        f *= 10;
        int digit = int(f);
        at[i] = char('0' + digit);
        f -= digit;
    }
    uint64_t exact = uint64_t(f * kExactScale);
    for (; i + 4 <= n; i += 4) {
        uint64_t x = exact * 10000; // below 2^64
        uint32_t four = uint32_t(x >> kExactBits);
        exact = x & kExactMask;
        std::memcpy(at + i, kDigitPairs + 2 * (four / 100), 2);
        std::memcpy(at + i + 2, kDigitPairs + 2 * (four % 100), 2);
    }
    for (; i < n; ++i) {
        exact *= 10;
        at[i] = char('0' + (exact >> kExactBits));
        exact &= kExactMask;
    }
    return at + n;
}

// ---- Signs, words, exponents ------------------------------------------------------------

char *put_text(char *at, const char *text) {
    while (*text) *at++ = *text++;
    return at;
}

// The sign of a fixed or exponent text: '+' in sign mode 2 (also for zero), '-' for a value
// below zero whatever the mode. Returns the magnitude.
double put_sign(char *&at, double value, int32_t sign_mode) {
    if (value < 0) {
        *at++ = '-';
        return -value;
    }
    if (sign_mode == 2) *at++ = '+';
    return value;
}

// Infinities and values that are not a number, in words, after their sign; nullptr for a
// finite value.
char *put_special(char *at, double value, int32_t sign_mode, bool upper) {
    if (std::isfinite(value)) return nullptr;
    put_sign(at, std::isnan(value) ? 0.0 : value, sign_mode);
    if (std::isnan(value)) return put_text(at, upper ? "NAN" : "nan");
    return put_text(at, upper ? "INF" : "inf");
}

// 10^-p: literals for the usual precisions, pow for the rest.
double tenth_power(int32_t p) {
    static const double small[] = {1e0,   1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7,
                                   1e-8,  1e-9,  1e-10, 1e-11, 1e-12, 1e-13, 1e-14, 1e-15,
                                   1e-16, 1e-17, 1e-18, 1e-19, 1e-20, 1e-21, 1e-22};
    if (p >= 0 && p < int32_t(sizeof small / sizeof small[0])) return small[p];
    return std::pow(10.0, -double(p));
}

int32_t default_precision(int32_t p) { return p < 0 ? 6 : p; }

// How many of the p characters of a run fit before `keep` characters stand from `start` on.
size_t run_length(const char *start, const char *at, size_t keep, int32_t p) {
    size_t used = size_t(at - start);
    size_t left = used < keep ? keep - used : 0;
    return size_t(p) < left ? size_t(p) : left;
}

// The exponent letter, its sign and at least two digits.
char *put_exponent(char *at, int32_t e, char letter) {
    *at++ = letter;
    *at++ = e < 0 ? '-' : '+';
    int32_t x = e < 0 ? -e : e;
    if (x >= 100) *at++ = char('0' + x / 100);
    std::memcpy(at, kDigitPairs + 2 * (x % 100), 2);
    return at + 2;
}

constexpr double kTwoTo64 = 18446744073709551616.0;

} // namespace

char *fixed_text(char *to, size_t keep, double value, int32_t p, int32_t sign_mode) {
    p = default_precision(p);
    if (char *end = put_special(to, value, sign_mode, false)) return end;
    double half = 0.5 * tenth_power(p);
    // An integer part beyond 64 bits has more digits than a double carries: such a value is
    // shown in the exponent form instead.
    if (std::fabs(value) + half >= kTwoTo64) return exp_text(to, keep, value, p, sign_mode, false);
    char *at = to;
    double r = put_sign(at, value, sign_mode) + half;
    uint64_t whole = uint64_t(r);
    at = put_whole(at, whole);
    *at++ = '.';
    return put_fraction(at, r, double(whole), run_length(to, at, keep, p));
}

char *exp_text(char *to, size_t keep, double value, int32_t p, int32_t sign_mode, bool upper) {
    p = default_precision(p);
    if (char *end = put_special(to, value, sign_mode, upper)) return end;
    double a = std::fabs(value);
    int32_t e = 0;
    double m = 0.0;
    if (a != 0.0) {
        double l = std::log10(a);
        e = int32_t(l); // truncated toward zero, not rounded down
        m = std::pow(10.0, l - e);
    }
    m += 0.5 * tenth_power(p);
    if (m >= 10.0) { // the rounding carried the leading digit to 10: one place up
        m /= 10.0;
        ++e;
    }
    const char letter = upper ? 'E' : 'e';
    char *at = to;
    if (e > 308 || e < -308) { // no exponent of three digits: asterisks, the sign dropped
        *at++ = '*';
        *at++ = '.';
        size_t n = run_length(to, at, keep, p);
        std::memset(at, '*', n);
        at += n;
        *at++ = letter;
        return put_text(at, "***");
    }
    put_sign(at, value, sign_mode);
    int lead = int(m);
    *at++ = char('0' + lead);
    *at++ = '.';
    at = put_fraction(at, m, lead, run_length(to, at, keep, p));
    return put_exponent(at, e, letter);
}

} // namespace zk

extern "C" {

char *Lib_fixedtext(double value, char *buffer, int32_t p, int32_t sign_mode) {
    *zk::fixed_text(buffer, SIZE_MAX, value, p, sign_mode) = '\0';
    return buffer;
}

char *Lib_exptext(double value, char *buffer, int32_t p, int32_t sign_mode, int32_t upper) {
    *zk::exp_text(buffer, SIZE_MAX, value, p, sign_mode, upper != 0) = '\0';
    return buffer;
}

char *Lib_inttext(int32_t value, char *buffer, int32_t base, int32_t sign_mode, int32_t long_flag,
                  int32_t upper) {
    const zk::WordText text = zk::int_text(value, base, sign_mode, long_flag != 0, upper != 0);
    char store[16];
    std::memcpy(store, &text.low, 8);
    std::memcpy(store + 8, &text.high, 8);
    std::memcpy(buffer, store, text.length);
    buffer[text.length] = '\0';
    return buffer + text.length;
}

} // extern "C"
