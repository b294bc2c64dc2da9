// Integer texts in base 8, 10 and 16, inline: the engine's loop builds one for every integer
// conversion, with the base known where it is called. A text is built in two machine words
// with arithmetic on all its digits at once, and stored from them: a text written a byte or
// two at a time and read back in wider pieces would wait for the stores to reach the cache.
#ifndef ZENTHRAK_TEXT_INTEGER_H
#define ZENTHRAK_TEXT_INTEGER_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "word texts are in memory order");

namespace zk {

inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Up to 16 characters in two words, in memory order: the first character is the lowest byte
// of `low`, the ninth the lowest of `high`.
struct WordText {
    uint64_t low, high;
    size_t length;

    char first() const { return char(low); }
    char at(size_t i) const { return char((i < 8 ? low >> (8 * i) : high >> (8 * (i - 8)))); }
    // The eight characters from k on (k < 8; the double shift is 0 for k = 0).
    uint64_t eight_from(size_t k) const { return low >> (8 * k) | high << 1 << (63 - 8 * k); }
    // The text without its first k characters (k < 8).
    WordText dropped(size_t k) const { return {eight_from(k), high >> (8 * k), length - k}; }
};
static_assert(kMaxIntegerText <= 16, "an integer text fits two words");

// The places of a number, most significant first, in the bytes of a word, hold '0' where the
// number has no digit; `places` of them in all. The text starts at the first significant one.
inline WordText significant(uint64_t low, uint64_t high, size_t places, size_t digits) {
    return WordText{low, high, places}.dropped(places - digits);
}

inline uint32_t bit_length(uint32_t u) { return 32 - uint32_t(__builtin_clz(u | 1)); }

// Decimal digits of u, at least one: an estimate from the bit length, then one comparison.
inline uint32_t decimal_length(uint32_t u) {
    static constexpr uint32_t kPowers[] = {1,      10,      100,      1000,      10000,
                                           100000, 1000000, 10000000, 100000000, 1000000000};
    uint32_t estimate = bit_length(u) * 1233 >> 12; // 1233 / 4096 is just below log10(2)
    return estimate + ((u | 1) >= kPowers[estimate]);
}

// The ten decimal places of u, a pair at a time: one multiplication by 2^57 / 10^8, rounded
// up, leaves u / 10^8 above bit 57 and the rest of u as a binary fraction below it, from which
// each multiplication by 100 lifts the next pair. The error of the rounded factor stays below
// 10^-8 of a unit for a 32-bit u, so no pair is off (checked for every 32-bit value). The top
// pair is kept in a word of its own, the eight places below it in another.
inline WordText decimal_text(uint32_t u) {
    constexpr uint64_t kFraction = (uint64_t(1) << 57) - 1;
    auto pair = [](uint64_t y) {
        uint16_t digits;
        std::memcpy(&digits, kDigitPairs + 2 * (y >> 57), 2);
        return uint64_t(digits);
    };
    uint64_t y = uint64_t(u) * 1441151881u;
    const uint64_t top = pair(y);
    uint64_t eight = 0;
    for (int k = 0; k < 4; ++k) {
        y = (y & kFraction) * 100;
        eight |= pair(y) << (16 * k);
    }
    const size_t n = decimal_length(u);
    if (n <= 8) return significant(eight, 0, 8, n);
    const unsigned shift = 8 * unsigned(n - 8); // one or both characters of the top pair
    return {top >> (16 - shift) | eight << shift, eight >> (64 - shift), n};
}

// The eight hexadecimal places of u: each nibble spread into a byte of its own, then made a
// digit or a letter.
inline uint64_t eight_hexadecimal_places(uint32_t u, bool upper) {
    uint64_t x = u;
    x = (x & 0xFFFF) | (x & 0xFFFF0000) << 16;
    x = (x & 0x000000FF000000FFu) | (x & 0x0000FF000000FF00u) << 8;
    x = (x & 0x000F000F000F000Fu) | (x & 0x00F000F000F000F0u) << 4;
    uint64_t letters = ((x + 0x0606060606060606u) >> 4) & 0x0101010101010101u; // places >= 10
    x += 0x3030303030303030u + letters * (upper ? 'A' - '0' - 10 : 'a' - '0' - 10);
    return __builtin_bswap64(x); // byte k held place k: now the most significant comes first
}

inline WordText hexadecimal_text(uint32_t u, bool upper) {
    return significant(eight_hexadecimal_places(u, upper), 0, 8, (bit_length(u) + 3) / 4);
}

// The eight octal places of v < 2^24, each group of three bits spread into a byte.
inline uint64_t eight_octal_places(uint32_t v) {
    uint64_t x = v;
    x = (x & 0xFFF) | (x & 0xFFF000) << 20;
    x = (x & 0x0000003F0000003Fu) | (x & 0x00000FC000000FC0u) << 10;
    x = (x & 0x0007000700070007u) | (x & 0x0038003800380038u) << 5;
    return __builtin_bswap64(x | 0x3030303030303030u);
}

// Eleven places for 32 bits: the eleventh holds the top two.
inline WordText octal_text(uint32_t u) {
    const size_t digits = (bit_length(u) + 2) / 3;
    uint64_t low8 = eight_octal_places(u & 0xFFFFFF);
    if (digits <= 8) return significant(low8, 0, 8, digits);
    uint32_t top = u >> 24;
    uint64_t top3 = uint64_t('0' + (top >> 6)) | uint64_t('0' + (top >> 3 & 7)) << 8 |
                    uint64_t('0' + (top & 7)) << 16;
    return significant(top3 | low8 << 24, low8 >> 40, 11, digits);
}

// The text with a sign character before it, or as it is; no branch on which.
inline WordText signed_text(WordText t, char sign, bool has_sign) {
    const unsigned shift = has_sign ? 8 : 0;
    return {t.low << shift | (has_sign ? uint8_t(sign) : 0u),
            t.high << shift | t.low >> 1 >> (63 - shift), t.length + (has_sign ? 1 : 0)};
}

// The text of an integer conversion in the given base (8, 16, any other: 10) and sign mode.
[[gnu::always_inline]] inline WordText int_text(int32_t value, int32_t base, int32_t sign_mode,
                                                bool long_size, bool upper) {
    const bool in_base = base == 8 || base == 16;
    uint32_t u = uint32_t(value);
    // A signed 16-bit conversion shows a negative value whole; every other 16-bit one shows
    // the low 16 bits. 32-bit: only decimal takes the sign, 8 and 16 show the bit pattern.
    const bool negative = sign_mode >= 1 && value < 0 && (!long_size || !in_base);
    const uint32_t flip = negative ? ~0u : 0u;
    u = (u ^ flip) - flip;
    if (!negative && !long_size) u &= 0xFFFFu;
    WordText digits = base == 16  ? hexadecimal_text(u, upper)
                      : base == 8 ? octal_text(u)
                                  : decimal_text(u);
    return signed_text(digits, negative ? '-' : '+', negative || (sign_mode == 2 && value > 0));
}

} // namespace zk

#endif
