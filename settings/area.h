// Access to the shared area: 32-bit little-endian words assembled byte by byte (any
// alignment, any host byte order) and records copied byte for byte.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>

#include "host/host.h"
#include "layout.h"

// The records are copied as they lie in memory, which is the area's order only here.
static_assert(std::endian::native == std::endian::little, "records are copied byte for byte");

namespace area {

inline unsigned char *at(uint32_t offset) {
    return static_cast<unsigned char *>(lib_sharedarea) + offset;
}

inline int32_t read_word(uint32_t offset) {
    const unsigned char *p = at(offset);
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                                uint32_t(p[3]) << 24);
}

inline void write_word(uint32_t offset, int32_t value) {
    unsigned char *p = at(offset);
    uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

inline void read_bytes(uint32_t offset, void *out, size_t n) { std::memcpy(out, at(offset), n); }
inline void write_bytes(uint32_t offset, const void *in, size_t n) {
    std::memcpy(at(offset), in, n);
}

// A rectangle stored as four words: left, top, right, bottom.
inline void read_rect(uint32_t offset, int32_t *l, int32_t *t, int32_t *r, int32_t *b) {
    *l = read_word(offset);
    *t = read_word(offset + 4);
    *r = read_word(offset + 8);
    *b = read_word(offset + 12);
}

inline void write_rect(uint32_t offset, int32_t l, int32_t t, int32_t r, int32_t b) {
    write_word(offset, l);
    write_word(offset + 4, t);
    write_word(offset + 8, r);
    write_word(offset + 12, b);
}

} // namespace area

// The checks several families share.
namespace checks {

inline bool in_range(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// A zero-terminated list of words, searched front to back; the terminator is never compared,
// so 0 is never found.
inline bool in_list(const int32_t *list, int32_t v) {
    for (; *list != 0; ++list)
        if (*list == v) return true;
    return false;
}

// The value lists, zero-terminated.
inline constexpr int32_t BAUD_RATES[] = {1200,  1800,  2400,  4800,   9600,
                                         19200, 38400, 57600, 115200, 0};
inline constexpr int32_t DATA_BITS[] = {5, 6, 7, 8, 0};
inline constexpr int32_t ENTRY_B_KINDS[] = {1, 2, 3, 11, 12, 13, 0};

// At most 12 bytes before the terminating zero, looking at no more than `size` bytes (a
// field without a zero is rejected).
inline bool short_text(const char *field, size_t size) { return strnlen(field, size) <= 12; }

// A rectangle inside a width and a height that are asked for only when needed: the width
// once the four comparisons without a size pass, the height once the width test passes.
inline bool rect_ok(int32_t l, int32_t t, int32_t r, int32_t b, int32_t (*width)(void),
                    int32_t (*height)(void)) {
    if (l < 0 || t < 0 || l >= r || t >= b) return false;
    if (r >= width()) return false;
    return b < height();
}

// The image rectangle's check: sizes from services 317 and 318, without a fallback.
inline bool image_rect_ok(int32_t l, int32_t t, int32_t r, int32_t b) {
    return rect_ok(l, t, r, b, Lib_user317, Lib_user318);
}

} // namespace checks
