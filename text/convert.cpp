// Number to text: integers in base 8, 10 or 16, fixed-point and exponent texts of doubles.
// Integer digits are produced from the least significant end, backwards into place. The
// converters write through a plain pointer with no check a character: only the runs whose
// length the precision sets can be long, and those are measured once.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine.h"
#include "text.h"

namespace zk {
namespace {

constexpr char kLowerDigits[] = "0123456789abcdef";
constexpr char kUpperDigits[] = "0123456789ABCDEF";
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Decimal digits backwards before `end`, two a step from the table of the pairs 00..99.
template <class Unsigned>
char *decimal_backwards(char *end, Unsigned u) {
    char *p = end;
    while (u >= 100) {
        const char *pair = kDigitPairs + 2 * (u % 100);
        u /= 100;
        p -= 2;
        p[0] = pair[0];
        p[1] = pair[1];
    }
    if (u >= 10) {
        p -= 2;
        p[0] = kDigitPairs[2 * u];
        p[1] = kDigitPairs[2 * u + 1];
    } else {
        *--p = char('0' + u);
    }
    return p;
}

// Digits of u backwards before `end`; returns where they begin. Base 8 and 16 take 3 or 4
// bits at a time, which shows a negative 32-bit value as its two's-complement pattern.
char *digits_backwards(char *end, uint32_t u, uint32_t base, bool upper) {
    char *p = end;
    if (base == 16) {
        const char *digits = upper ? kUpperDigits : kLowerDigits;
        do *--p = digits[u & 15]; while ((u >>= 4) != 0);
    } else if (base == 8) {
        do *--p = char('0' + (u & 7)); while ((u >>= 3) != 0);
    } else {
        p = decimal_backwards(end, u);
    }
    return p;
}

// Decimal digits of u from `at` on; returns their end.
template <class Unsigned>
char *put_decimal(char *at, Unsigned u) {
    char store[20];
    char *end = store + sizeof store;
    char *begin = decimal_backwards(end, u);
    size_t n = size_t(end - begin);
    std::memcpy(at, begin, n);
    return at + n;
}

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

// n fraction digits: each step takes the next digit from the front of f (0 <= f < 1).
char *put_fraction(char *at, double f, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        f *= 10;
        int digit = int(f);
        at[i] = char('0' + digit);
        f -= digit;
    }
    return at + n;
}

// The exponent letter, its sign and at least two digits.
char *put_exponent(char *at, int32_t e, char letter) {
    *at++ = letter;
    *at++ = e < 0 ? '-' : '+';
    int32_t x = e < 0 ? -e : e;
    if (x >= 100) *at++ = char('0' + x / 100);
    at[0] = kDigitPairs[2 * (x % 100)];
    at[1] = kDigitPairs[2 * (x % 100) + 1];
    return at + 2;
}

constexpr double kTwoTo64 = 18446744073709551616.0;

}  // namespace

char *int_text_before(char *end, int32_t value, int32_t base, int32_t sign_mode,
                      bool long_size, bool upper) {
    uint32_t radix = base == 8 || base == 16 ? uint32_t(base) : 10u;
    uint32_t u = uint32_t(value);
    // A signed 16-bit conversion shows a negative value whole; every other 16-bit one shows
    // the low 16 bits. 32-bit: only decimal takes the sign, 8 and 16 show the bit pattern.
    bool negative = sign_mode >= 1 && value < 0 && (!long_size || radix == 10);
    if (negative)
        u = 0u - u;
    else if (!long_size)
        u &= 0xFFFFu;
    char *begin = digits_backwards(end, u, radix, upper);
    if (negative)
        *--begin = '-';
    else if (sign_mode == 2 && value > 0)
        *--begin = '+';
    return begin;
}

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
    at = whole <= UINT32_MAX ? put_decimal(at, uint32_t(whole)) : put_decimal(at, whole);
    *at++ = '.';
    return put_fraction(at, r - double(whole), run_length(to, at, keep, p));
}

char *exp_text(char *to, size_t keep, double value, int32_t p, int32_t sign_mode, bool upper) {
    p = default_precision(p);
    if (char *end = put_special(to, value, sign_mode, upper)) return end;
    double a = std::fabs(value);
    int32_t e = 0;
    double m = 0.0;
    if (a != 0.0) {
        double l = std::log10(a);
        e = int32_t(l);  // truncated toward zero, not rounded down
        m = std::pow(10.0, l - e);
    }
    m += 0.5 * tenth_power(p);
    if (m >= 10.0) {  // the rounding carried the leading digit to 10: one place up
        m /= 10.0;
        ++e;
    }
    const char letter = upper ? 'E' : 'e';
    char *at = to;
    if (e > 308 || e < -308) {  // no exponent of three digits: asterisks, the sign dropped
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
    at = put_fraction(at, m - lead, run_length(to, at, keep, p));
    return put_exponent(at, e, letter);
}

}  // namespace zk

extern "C" {

char *Lib_fixedtext(double value, char *buffer, int32_t p, int32_t sign_mode) {
    *zk::fixed_text(buffer, SIZE_MAX, value, p, sign_mode) = '\0';
    return buffer;
}

char *Lib_exptext(double value, char *buffer, int32_t p, int32_t sign_mode, int32_t upper) {
    *zk::exp_text(buffer, SIZE_MAX, value, p, sign_mode, upper != 0) = '\0';
    return buffer;
}

char *Lib_inttext(int32_t value, char *buffer, int32_t base, int32_t sign_mode,
                  int32_t long_flag, int32_t upper) {
    char store[16];
    char *end = store + sizeof store;
    char *begin = zk::int_text_before(end, value, base, sign_mode, long_flag != 0, upper != 0);
    size_t n = size_t(end - begin);
    std::memcpy(buffer, begin, n);
    buffer[n] = '\0';
    return buffer + n;
}

}  // extern "C"
