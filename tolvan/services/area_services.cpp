// Saving a rectangle of the screen into a buffer of host memory (361) and putting it back
// from that buffer alone (365).
//
// The buffer is one the module took from user service 320 for the rectangle with inclusive
// corners (x0, y0), (x1, y1): ((x1 - x0 + 1) / 8 + 1) · (y1 - y0 + 1) + 20 bytes. That is one
// bit a pixel, so the host saves ONE plane: a mask naming several planes is refused. Layout
// (little-endian):
//
//   0..3    magic "TVSA"
//   4..11   x0, y0, x1, y1 of the rectangle as saved (normalised, clipped to the screen),
//           signed 16-bit each; an empty rectangle has x1 < x0
//   12      the plane bit saved (0 when the mask named none: nothing to put back)
//   13      0
//   14..15  bytes a row, (width + 7) / 8
//   16..19  check: FNV-1a over bytes 0..15 and the rows
//   20..    the rows top to bottom, leftmost pixel in the high bit of a row's first byte
//
// 365 puts the rectangle back only from a buffer that holds all of this consistently (a host
// block, the magic, a rectangle on the screen, rows that fit the block, the check); any
// other buffer is refused and reported, and nothing is drawn.
#include <array>
#include <bit>
#include <cstring>
#include <string>

#include "tolvan/core/host_system.h"
#include "tolvan/services/services.h"

namespace tolvan {
namespace {

constexpr size_t kHeaderBytes = 20;
constexpr std::array<uint8_t, 4> kMagic = {'T', 'V', 'S', 'A'};
constexpr int32_t kDone = 0, kRefused = -1;

struct AreaHeader {
    Rect rect{0, 0, -1, -1};
    uint8_t plane = 0;
    size_t row_bytes() const { return rect.empty() ? 0 : (size_t(rect.width()) + 7) / 8; }
    size_t rows() const { return rect.empty() ? 0 : size_t(rect.height()); }
    size_t total_bytes() const { return kHeaderBytes + row_bytes() * rows(); }
};

void put16(uint8_t *p, int v) {
    p[0] = static_cast<uint8_t>(v & 0xFF);
    p[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}
int get16(const uint8_t *p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }
void put32(uint8_t *p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t get32(const uint8_t *p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint32_t fnv1a(const uint8_t *p, size_t n, uint32_t h = 2166136261u) {
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
    return h;
}

uint32_t check_value(const uint8_t *buffer, const AreaHeader &h) {
    return fnv1a(buffer + kHeaderBytes, h.row_bytes() * h.rows(), fnv1a(buffer, 16));
}

void write_header(uint8_t *buffer, const AreaHeader &h) {
    std::memcpy(buffer, kMagic.data(), kMagic.size());
    put16(buffer + 4, h.rect.x0);
    put16(buffer + 6, h.rect.y0);
    put16(buffer + 8, h.rect.x1);
    put16(buffer + 10, h.rect.y1);
    buffer[12] = h.plane;
    buffer[13] = 0;
    put16(buffer + 14, static_cast<int>(h.row_bytes()));
}

// The header of a buffer the host wrote, or false with the reason.
bool read_header(const uint8_t *buffer, size_t block_bytes, AreaHeader &h, std::string &why) {
    if (block_bytes < kHeaderBytes || std::memcmp(buffer, kMagic.data(), kMagic.size()) != 0) {
        why = "no rectangle saved by user service 361";
        return false;
    }
    h.rect = {get16(buffer + 4), get16(buffer + 6), get16(buffer + 8), get16(buffer + 10)};
    h.plane = buffer[12];
    Rect c = h.rect.clipped();
    bool on_screen = h.rect.empty() || (c.x0 == h.rect.x0 && c.y0 == h.rect.y0 &&
                                        c.x1 == h.rect.x1 && c.y1 == h.rect.y1);
    if (!on_screen || std::popcount(h.plane) > 1 || buffer[13] != 0 ||
        size_t(get16(buffer + 14) & 0xFFFF) != h.row_bytes() || h.total_bytes() > block_bytes) {
        why = "a damaged saved-rectangle header";
        return false;
    }
    if (get32(buffer + 16) != check_value(buffer, h)) {
        why = "a saved rectangle whose check value does not match";
        return false;
    }
    return true;
}

// The bit of pixel column `dx` of a row: leftmost pixel in the high bit.
size_t byte_of(int64_t dx) { return size_t(dx / 8); }
uint8_t bit_of(int64_t dx) { return uint8_t(0x80 >> (dx % 8)); }

void pack_rows(const Screen &s, const AreaHeader &h, uint8_t *rows) {
    std::memset(rows, 0, h.row_bytes() * h.rows());
    for (int y = h.rect.y0; y <= h.rect.y1 && !h.rect.empty(); ++y) {
        uint8_t *row = rows + size_t(y - h.rect.y0) * h.row_bytes();
        for (int x = h.rect.x0; x <= h.rect.x1; ++x)
            if (s.at(x, y) & h.plane) row[byte_of(x - h.rect.x0)] |= bit_of(x - h.rect.x0);
    }
}

void unpack_rows(Screen &s, const AreaHeader &h, const uint8_t *rows) {
    if (h.plane == 0) return;
    for (int y = h.rect.y0; y <= h.rect.y1 && !h.rect.empty(); ++y) {
        const uint8_t *row = rows + size_t(y - h.rect.y0) * h.row_bytes();
        for (int x = h.rect.x0; x <= h.rect.x1; ++x)
            s.plot(x, y, h.plane, (row[byte_of(x - h.rect.x0)] & bit_of(x - h.rect.x0)) != 0);
    }
}

// The block of host memory a buffer starts, or null with a report.
const Pools::Block *host_block(Host &h, void *buffer, int32_t code) {
    const Pools::Block *block = buffer ? h.pools().find(buffer) : nullptr;
    if (!block)
        h.report("user service " + std::to_string(code) +
                 " was given an address that is not a block of host memory; refused");
    return block;
}

void save_rect(Host &h, ServiceBlock &b) {
    answer(b, kRefused);
    auto *buffer = arg_ptr<uint8_t>(b, 6);
    const Pools::Block *block = host_block(h, buffer, 361);
    if (!block) return;
    uint8_t planes = static_cast<uint8_t>(arg(b, 5));
    AreaHeader header;
    header.rect = Rect{arg(b, 1), arg(b, 2), arg(b, 3), arg(b, 4)}.clipped();
    if (header.rect.empty()) header.rect = Rect{0, 0, -1, -1}; // nothing of it on the screen
    header.plane = planes;
    if (std::popcount(planes) > 1) {
        if (block->bytes >= kHeaderBytes) std::memset(buffer, 0, kHeaderBytes);
        h.report("user service 361 was given the plane mask " + std::to_string(planes) +
                 ": a saved rectangle holds one plane; nothing was saved");
        return;
    }
    if (header.total_bytes() > block->bytes) {
        if (block->bytes >= kHeaderBytes) std::memset(buffer, 0, kHeaderBytes);
        h.report("user service 361 was given a buffer of " + std::to_string(block->bytes) +
                 " bytes for a rectangle that needs " + std::to_string(header.total_bytes()) +
                 "; nothing was saved");
        return;
    }
    write_header(buffer, header);
    pack_rows(h.screen(), header, buffer + kHeaderBytes);
    put32(buffer + 16, check_value(buffer, header));
    answer(b, kDone);
}

void restore_rect(Host &h, ServiceBlock &b) {
    answer(b, kRefused);
    auto *buffer = arg_ptr<uint8_t>(b, 1);
    const Pools::Block *block = host_block(h, buffer, 365);
    if (!block) return;
    AreaHeader header;
    std::string why;
    if (!read_header(buffer, block->bytes, header, why)) {
        h.report("user service 365 was given " + why + "; nothing was drawn");
        return;
    }
    unpack_rows(h.screen(), header, buffer + kHeaderBytes);
    answer(b, kDone);
}

} // namespace

void bind_area_services(ServiceTable &t) {
    t.bind<save_rect>(361);
    t.bind<restore_rect>(365);
}

} // namespace tolvan
