// Number to text: integers in base 8, 10 or 16, fixed-point and exponent texts of doubles.
// Digits are produced from the least significant end into a small store and then written
// out in reverse.
#include <cmath>
#include <cstdint>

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

// Digits from the least significant end, backwards into the end of a small store; returns
// where they begin. Base 8 and 16 take 3 or 4 bits at a time, which shows a negative 32-bit
// value as its two's-complement pattern.
template <class Unsigned>
char *digits_backwards(char *end, Unsigned u, uint32_t base, bool upper) {
    const char *digits = upper ? kUpperDigits : kLowerDigits;
    char *p = end;
    switch (base) {
        case 16: do *--p = digits[u & 15]; while ((u >>= 4) != 0); break;
        case 8: do *--p = char('0' + (u & 7)); while ((u >>= 3) != 0); break;
        default:
            // Two decimal digits a step from a table of the pairs 00..99.
            while (u >= 100) {
                const char *pair = kDigitPairs + 2 * (u % 100);
                u /= 100;
                *--p = pair[1];
                *--p = pair[0];
            }
            if (u >= 10) {
                *--p = kDigitPairs[2 * u + 1];
                *--p = kDigitPairs[2 * u];
            } else {
                *--p = char('0' + u);
            }
            break;
    }
    return p;
}

template <class Unsigned>
void put_digits(TextSink &out, Unsigned u, uint32_t base, bool upper) {
    char store[24];
    char *end = store + sizeof store;
    char *begin = digits_backwards(end, u, base, upper);
    out.write(begin, size_t(end - begin));
}

void put_text(TextSink &out, const char *text) {
    while (*text) out.put(*text++);
}

// The sign of a fixed or exponent text: '+' in sign mode 2 (also for zero), '-' for a value
// below zero whatever the mode. Returns the magnitude.
double put_sign(TextSink &out, double value, int32_t sign_mode) {
    if (value < 0) {
        out.put('-');
        return -value;
    }
    if (sign_mode == 2) out.put('+');
    return value;
}

// Infinities and values that are not a number, in words, after their sign.
bool put_special(TextSink &out, double value, int32_t sign_mode, bool upper) {
    if (std::isfinite(value)) return false;
    put_sign(out, std::isnan(value) ? 0.0 : value, sign_mode);
    if (std::isnan(value))
        put_text(out, upper ? "NAN" : "nan");
    else
        put_text(out, upper ? "INF" : "inf");
    return true;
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

// Fraction digits: each step takes the next digit from the front of f (0 <= f < 1).
void put_fraction(TextSink &out, double f, int32_t p) {
    for (int32_t i = 0; i < p && !out.full(); ++i) {
        f *= 10;
        int digit = int(f);
        out.put(char('0' + digit));
        f -= digit;
    }
}

constexpr double kTwoTo64 = 18446744073709551616.0;

}  // namespace

void int_text(TextSink &out, int32_t value, int32_t base, int32_t sign_mode, bool long_size,
              bool upper) {
    uint32_t radix = base == 8 || base == 16 ? uint32_t(base) : 10u;
    uint32_t u = uint32_t(value);
    // A signed 16-bit conversion shows a negative value whole; every other 16-bit one shows
    // the low 16 bits. 32-bit: only decimal takes the sign, 8 and 16 show the bit pattern.
    bool negative = sign_mode >= 1 && value < 0 && (!long_size || radix == 10);
    if (negative)
        u = 0u - u;
    else if (!long_size)
        u &= 0xFFFFu;
    if (negative)
        out.put('-');
    else if (sign_mode == 2 && value > 0)
        out.put('+');
    put_digits(out, u, radix, upper);
    out.finish();
}

void fixed_text(TextSink &out, double value, int32_t p, int32_t sign_mode) {
    p = default_precision(p);
    if (put_special(out, value, sign_mode, false)) return out.finish();
    double half = 0.5 * tenth_power(p);
    // An integer part beyond 64 bits has more digits than a double carries: such a value is
    // shown in the exponent form instead.
    if (std::fabs(value) + half >= kTwoTo64) return exp_text(out, value, p, sign_mode, false);
    double r = put_sign(out, value, sign_mode) + half;
    uint64_t whole = uint64_t(r);
    if (whole <= UINT32_MAX)
        put_digits(out, uint32_t(whole), 10, false);
    else
        put_digits(out, whole, 10, false);
    out.put('.');
    put_fraction(out, r - double(whole), p);
    out.finish();
}

void exp_text(TextSink &out, double value, int32_t p, int32_t sign_mode, bool upper) {
    p = default_precision(p);
    if (put_special(out, value, sign_mode, upper)) return out.finish();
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
    if (e > 308 || e < -308) {  // no exponent of three digits: asterisks, the sign dropped
        out.put('*');
        out.put('.');
        for (int32_t i = 0; i < p && !out.full(); ++i) out.put('*');
        out.put(letter);
        put_text(out, "***");
        return out.finish();
    }
    put_sign(out, value, sign_mode);
    int lead = int(m);
    out.put(char('0' + lead));
    out.put('.');
    put_fraction(out, m - lead, p);
    out.put(letter);
    out.put(e < 0 ? '-' : '+');
    int32_t x = e < 0 ? -e : e;
    if (x >= 100) out.put(char('0' + x / 100));
    out.put(char('0' + x / 10 % 10));
    out.put(char('0' + x % 10));
    out.finish();
}

}  // namespace zk

namespace {
// The public converters write into a buffer the caller sizes.
zk::TextSink caller_buffer(char *buffer) { return {buffer, SIZE_MAX}; }
}  // namespace

extern "C" {

char *Lib_fixedtext(double value, char *buffer, int32_t p, int32_t sign_mode) {
    auto out = caller_buffer(buffer);
    zk::fixed_text(out, value, p, sign_mode);
    return buffer;
}

char *Lib_exptext(double value, char *buffer, int32_t p, int32_t sign_mode, int32_t upper) {
    auto out = caller_buffer(buffer);
    zk::exp_text(out, value, p, sign_mode, upper != 0);
    return buffer;
}

char *Lib_inttext(int32_t value, char *buffer, int32_t base, int32_t sign_mode,
                  int32_t long_flag, int32_t upper) {
    auto out = caller_buffer(buffer);
    zk::int_text(out, value, base, sign_mode, long_flag != 0, upper != 0);
    return out.at;
}

}  // extern "C"
