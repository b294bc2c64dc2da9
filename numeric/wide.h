// A signed integer of 320 bits for the exact fit: ten 32-bit words in two's complement, the
// least significant first (the sums and determinants need 256 bits, the rounding of their
// quotient 55 more). The 32-bit build has no 128-bit integer, so every step works
// on 32-bit words with 64-bit intermediates. Internal to the module (C++).
#ifndef ZENTHRAK_WIDE_H
#define ZENTHRAK_WIDE_H

#include <stdint.h>

namespace zk {

const int kWideWords = 10;

struct Wide {
    uint32_t word[kWideWords];
};

Wide wide_from(int64_t v);
Wide wide_add(const Wide &a, const Wide &b);
Wide wide_sub(const Wide &a, const Wide &b);
// The product, which must lie within ±2^319.
Wide wide_mul(const Wide &a, const Wide &b);
bool wide_is_negative(const Wide &a);
bool wide_is_zero(const Wide &a);

// Sums of signed 32-bit pieces, one a word, carried into a Wide only at the end: a sum of many
// terms costs one addition a word a term. Each slot holds any sum below 2^62 in magnitude.
struct WideSum {
    int64_t slot[kWideWords];
};

// Adds sign·magnitude, magnitude given as 32-bit pieces from the lowest (up to four); sign ±1.
inline void wide_sum_add(WideSum &s, int64_t sign, uint64_t p0, uint64_t p1 = 0, uint64_t p2 = 0,
                         uint64_t p3 = 0) {
    s.slot[0] += sign * int64_t(p0);
    s.slot[1] += sign * int64_t(p1);
    s.slot[2] += sign * int64_t(p2);
    s.slot[3] += sign * int64_t(p3);
}
Wide wide_from_sum(const WideSum &s);

// numerator / denominator rounded to the nearest double, ties to even; denominator > 0 and
// below 2^264, numerator below 2^318 in magnitude.
double wide_quotient(const Wide &numerator, const Wide &denominator);

} // namespace zk

#endif
