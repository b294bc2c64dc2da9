#include "tolvan/device/planes.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#endif

#include "tolvan/device/sjis_font.h"

namespace tolvan {

Rect Rect::normalised() const {
    return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}

Rect Rect::clipped() const {
    Rect n = normalised();
    return {std::max<int64_t>(n.x0, 0), std::max<int64_t>(n.y0, 0),
            std::min<int64_t>(n.x1, kScreenWidth - 1), std::min<int64_t>(n.y1, kScreenHeight - 1)};
}

void Screen::touch(const Rect &c) {
    if (c.empty()) return;
    Rect &t = *touched_;
    t = t.empty() ? c
                  : Rect{std::min(t.x0, c.x0), std::min(t.y0, c.y0), std::max(t.x1, c.x1),
                         std::max(t.y1, c.y1)};
}

void Screen::plot_watched(int x, int y, uint8_t plane, bool on) {
    touch(Rect{x, y, x, y});
    set_bit(x, y, plane, on);
}

namespace {

// The fill's inner loop, pixel = (pixel & keep) | set, in chunks through gcc's vector types:
// the same source is built for AVX-512 (chunks of 64 bytes), AVX2 (32) and plain x86-64 (16),
// each a register wide (wider, gcc would split every chunk through the stack), and for narrow
// rows in chunks of 16 or 8 bytes. A row is done in whole chunks and one chunk that ends at
// the row's end and may cover bytes the others do too: keep and set touch different bits, so
// doing a pixel twice gives what doing it once gives. Every pixel is thus written at full
// width however wide the row, with no byte-at-a-time tail.
using Chunk64 = uint8_t __attribute__((vector_size(64)));
using Chunk32 = uint8_t __attribute__((vector_size(32)));
using Chunk16 = uint8_t __attribute__((vector_size(16)));
using Chunk8 = uint8_t __attribute__((vector_size(8)));

template <typename Chunk>
[[gnu::always_inline]] inline void masked(Chunk &v, const uint8_t *p, uint8_t keep, uint8_t set) {
    std::memcpy(&v, p, sizeof v);
    v = (v & keep) | set;
}

template <typename Chunk>
[[gnu::always_inline]] inline void mask_chunk(uint8_t *p, uint8_t keep, uint8_t set) {
    Chunk v;
    masked(v, p, keep, set);
    std::memcpy(p, &v, sizeof v);
}

// A row at least one chunk wide. The chunk at the row's end is read first: read after the
// chunks before it were written, it would wait for the stores it overlaps, once every row.
// Four chunks a step, so the loop's own instructions do not hold back the stores.
template <typename Chunk>
[[gnu::always_inline]] inline void mask_row(uint8_t *p, size_t width, uint8_t keep,
                                            uint8_t set) {
    constexpr size_t n = sizeof(Chunk);
    const size_t last = width - n;
    Chunk tail;
    masked(tail, p + last, keep, set);
    size_t at = 0;
    for (; at + 4 * n <= last; at += 4 * n) {
        mask_chunk<Chunk>(p + at, keep, set);
        mask_chunk<Chunk>(p + at + n, keep, set);
        mask_chunk<Chunk>(p + at + 2 * n, keep, set);
        mask_chunk<Chunk>(p + at + 3 * n, keep, set);
    }
    for (; at < last; at += n) mask_chunk<Chunk>(p + at, keep, set);
    std::memcpy(p + last, &tail, n);
}

template <typename Chunk>
[[gnu::always_inline]] inline void mask_each_row(uint8_t *p, size_t width, size_t rows,
                                                 size_t stride, uint8_t keep, uint8_t set) {
    for (size_t r = 0; r < rows; ++r) mask_row<Chunk>(p + r * stride, width, keep, set);
}

// Widest: the chunk a register holds in the version being built.
template <typename Widest>
[[gnu::always_inline]] inline void mask_rows_body(uint8_t *p, size_t width, size_t rows,
                                                  size_t stride, uint8_t keep, uint8_t set) {
    if (width >= sizeof(Widest))
        mask_each_row<Widest>(p, width, rows, stride, keep, set);
    else if (width >= 16)
        mask_each_row<Chunk16>(p, width, rows, stride, keep, set);
    else if (width >= 8)
        mask_each_row<Chunk8>(p, width, rows, stride, keep, set);
    else
        for (size_t r = 0; r < rows; ++r)
            for (size_t x = 0; x < width; ++x) {
                uint8_t &q = p[r * stride + x];
                q = static_cast<uint8_t>((q & keep) | set);
            }
}

void mask_rows_plain(uint8_t *p, size_t width, size_t rows, size_t stride, uint8_t keep,
                     uint8_t set) {
    mask_rows_body<Chunk16>(p, width, rows, stride, keep, set);
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
// The x86-64-v4 version: that level's AVX-512 instructions (F, BW, CD, DQ and VL), named one
// by one rather than as the level, which a 32-bit build refuses in a function's target, and
// probed one by one, as every compiler of the builds can.
#define ZK_TARGET_V4 "avx512f,avx512bw,avx512cd,avx512dq,avx512vl"
// With AVX-512 a row ends in one masked load and store of the bytes left after its whole
// chunks, in place of a last chunk that overlaps the one before: on rows that start on a
// cache line (a fill from x = 0) no store then straddles two lines.
[[gnu::target(ZK_TARGET_V4), gnu::always_inline]] inline void
mask_tail_v4(uint8_t *p, size_t bytes, uint8_t keep, uint8_t set) {
    const __mmask64 left = static_cast<__mmask64>(~uint64_t{0} >> (64 - bytes));
    const __m512i v = _mm512_maskz_loadu_epi8(left, p);
    const __m512i k = _mm512_set1_epi8(static_cast<char>(keep));
    const __m512i s = _mm512_set1_epi8(static_cast<char>(set));
    _mm512_mask_storeu_epi8(p, left, _mm512_or_si512(_mm512_and_si512(v, k), s));
}

[[gnu::target(ZK_TARGET_V4)]] void mask_rows_v4(uint8_t *p, size_t width, size_t rows,
                                                size_t stride, uint8_t keep, uint8_t set) {
    const size_t whole = width & ~size_t{63};
    if (whole == width || whole == 0)
        return mask_rows_body<Chunk64>(p, width, rows, stride, keep, set);
    for (size_t r = 0; r < rows; ++r, p += stride) {
        mask_row<Chunk64>(p, whole, keep, set);
        mask_tail_v4(p + whole, width - whole, keep, set);
    }
}

[[gnu::target("avx2")]] void mask_rows_avx2(uint8_t *p, size_t width, size_t rows,
                                            size_t stride, uint8_t keep, uint8_t set) {
    mask_rows_body<Chunk32>(p, width, rows, stride, keep, set);
}

// Asked while the program's objects are built, so the processor is probed here first.
std::array<FillVersion, 3> probe_fill_versions() {
    __builtin_cpu_init();
    const bool v4 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                    __builtin_cpu_supports("avx512cd") && __builtin_cpu_supports("avx512dq") &&
                    __builtin_cpu_supports("avx512vl");
    return {{{"x86-64-v4", v4, mask_rows_v4},
             {"avx2", __builtin_cpu_supports("avx2") != 0, mask_rows_avx2},
             {"plain", true, mask_rows_plain}}};
}
#else
std::array<FillVersion, 1> probe_fill_versions() { return {{{"plain", true, mask_rows_plain}}}; }
#endif

// The first version this processor runs, chosen once.
FillVersion::MaskRows best_mask_rows() {
    for (const FillVersion &v : fill_versions())
        if (v.runs) return v.mask_rows;
    return mask_rows_plain;
}
const FillVersion::MaskRows mask_rows = best_mask_rows();

} // namespace

std::span<const FillVersion> fill_versions() {
    static const auto versions = probe_fill_versions(); // whoever asks first, even at start-up
    return versions;
}

// Rows as wide as the screen lie one after another: one run over all of them. Any other
// rectangle is one call over its rows.
void Screen::fill(Rect r, uint8_t mask, uint8_t value) {
    Rect c = r.clipped();
    if (c.empty()) return;
    if (touched_) [[unlikely]]
        touch(c);
    const uint8_t keep = static_cast<uint8_t>(~mask), set = value & mask;
    const size_t width = static_cast<size_t>(c.width()), rows = static_cast<size_t>(c.height());
    if (width == kScreenWidth)
        mask_rows(&pixels_[index(0, c.y0)], width * rows, 1, 0, keep, set);
    else
        mask_rows(&pixels_[index(c.x0, c.y0)], width, rows, kScreenWidth, keep, set);
    ++generation;
}

// Bresenham over the whole line, each pixel clipped. Coordinates are the module's 32-bit
// values (plus a widget's size); a line reaching far off the screen is first cut to a box
// around it, so the walk stays short and the arithmetic exact.
void Screen::line(int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint8_t plane, bool on) {
    int64_t ax = x0, ay = y0, bx = x1, by = y1;
    // Cut the line to a generous box around the screen so the walk stays short.
    constexpr int64_t kLimit = 1 << 14;
    auto outside = [&](int64_t v) { return v < -kLimit || v > kLimit; };
    if (outside(ax) || outside(ay) || outside(bx) || outside(by)) {
        // Parametric cut against the box, in doubles: exact enough for pixels on screen.
        double t0 = 0, t1 = 1, dx = double(bx - ax), dy = double(by - ay);
        auto cut = [&](double p, double q) {
            if (p == 0) return q >= 0;
            double t = q / p;
            if (p < 0) {
                if (t > t1) return false;
                t0 = std::max(t0, t);
            } else {
                if (t < t0) return false;
                t1 = std::min(t1, t);
            }
            return true;
        };
        double L = double(kLimit);
        if (!cut(-dx, double(ax) + L) || !cut(dx, L - double(ax)) || !cut(-dy, double(ay) + L) ||
            !cut(dy, L - double(ay)))
            return;
        int64_t nax = int64_t(double(ax) + t0 * dx), nay = int64_t(double(ay) + t0 * dy);
        int64_t nbx = int64_t(double(ax) + t1 * dx), nby = int64_t(double(ay) + t1 * dy);
        ax = nax;
        ay = nay;
        bx = nbx;
        by = nby;
    }
    if (touched_) [[unlikely]]
        touch(Rect{ax, ay, bx, by}.clipped());
    int64_t dx = std::llabs(bx - ax), dy = -std::llabs(by - ay);
    int sx = ax < bx ? 1 : -1, sy = ay < by ? 1 : -1;
    int64_t err = dx + dy;
    const uint8_t clear = static_cast<uint8_t>(~plane);
    for (;;) {
        if (inside(ax, ay)) {
            uint8_t &p = pixels_[index(ax, ay)];
            p = on ? (p | plane) : (p & clear);
        }
        if (ax == bx && ay == by) break;
        int64_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            ax += sx;
        }
        if (e2 <= dx) {
            err += dx;
            ay += sy;
        }
    }
    ++generation;
}

namespace {

// What a run of glyph bits (the top bit the leftmost pixel) puts in the text plane: eight
// pixels for each byte of bits, or, doubled across, eight pixels for each four bits.
using EightPixels = std::array<uint8_t, 8>;
constexpr auto kInk = [] {
    std::array<EightPixels, 256> t{};
    for (int bits = 0; bits < 256; ++bits)
        for (int px = 0; px < 8; ++px) t[bits][px] = ((bits >> (7 - px)) & 1) ? kTextPlane : 0;
    return t;
}();
constexpr auto kInkDoubled = [] {
    std::array<EightPixels, 16> t{};
    for (int bits = 0; bits < 16; ++bits)
        for (int px = 0; px < 8; ++px) t[bits][px] = ((bits >> (3 - px / 2)) & 1) ? kTextPlane : 0;
    return t;
}();

// The eight pixels of a glyph row from pixel `at` (a multiple of 8) on, from its 16 bits.
const EightPixels &eight_of(uint16_t bits, int64_t at, bool doubled) {
    return doubled ? kInkDoubled[(bits >> (12 - at / 2)) & 0xF] : kInk[(bits >> (8 - at)) & 0xFF];
}

// Eight pixels of the screen take the text plane of eight glyph pixels, in one step.
void put_eight(uint8_t *pixels, const EightPixels &ink) {
    constexpr uint64_t kOtherPlanes = 0x7F7F7F7F7F7F7F7Full; // every byte but the text plane
    uint64_t now, eight;
    std::memcpy(&now, pixels, sizeof now);
    std::memcpy(&eight, ink.data(), sizeof eight);
    now = (now & kOtherPlanes) | eight;
    std::memcpy(pixels, &now, sizeof now);
}

} // namespace

// One glyph at (x, y), its pixels doubled across when scale is 2; every pixel of its cells
// is written, so the text is opaque. Only the part on the screen is touched: the columns on
// it are worked out once for the glyph. A glyph wholly on the screen takes eight pixels a step
// from a table; one cut at an edge, a pixel at a time.
void Screen::glyph(int64_t x, int64_t y, SjisChar c, int scale, bool inverted) {
    const int64_t width = int64_t(c.cells) * kCellWidth * scale;
    const int64_t from = std::max<int64_t>(0, -x);
    const int64_t to = std::min<int64_t>(width, kScreenWidth - x);
    if (from >= to) return;
    const uint16_t *rows = glyph_width(c.index) ? glyph_rows(c.index) : nullptr;
    const bool doubled = scale == 2;
    for (int r = 0; r < kGlyphHeight; ++r) {
        if (!inside(0, y + r)) continue;
        const uint16_t bits = rows ? rows[r] : 0;
        const uint16_t shown = inverted ? static_cast<uint16_t>(~bits) : bits;
        uint8_t *row = &pixels_[index(x + from, y + r)]; // the glyph's pixel `from`
        if (from == 0 && to == width) {
            for (int64_t at = 0; at < width; at += 8)
                put_eight(row + at, eight_of(shown, at, doubled));
            continue;
        }
        for (int64_t px = from; px < to; ++px) {
            const uint8_t ink = eight_of(shown, px & ~int64_t{7}, doubled)[px & 7];
            row[px - from] = static_cast<uint8_t>((row[px - from] & ~kTextPlane) | ink);
        }
    }
}

int Screen::text(int64_t x, int64_t y, std::string_view sjis, int cell_width, bool inverted) {
    const int scale = cell_width >= 16 ? 2 : 1;
    const bool row_visible = y + kGlyphHeight > 0 && y < kScreenHeight;
    const int64_t x_start = x;
    int cells = 0;
    while (!sjis.empty()) {
        SjisChar c = next_char(sjis);
        sjis.remove_prefix(c.bytes);
        const int64_t width = int64_t(c.cells) * kCellWidth * scale;
        if (row_visible && x + width > 0 && x < kScreenWidth) glyph(x, y, c, scale, inverted);
        x += width;
        cells += c.cells;
    }
    if (touched_ && row_visible && x > x_start) [[unlikely]]
        touch(Rect{x_start, y, x - 1, y + kGlyphHeight - 1}.clipped());
    ++generation;
    return cells;
}

void Screen::frame(Rect r, uint8_t plane, bool on) {
    Rect n = r.normalised();
    line(n.x0, n.y0, n.x1, n.y0, plane, on);
    line(n.x0, n.y1, n.x1, n.y1, plane, on);
    line(n.x0, n.y0, n.x0, n.y1, plane, on);
    line(n.x1, n.y0, n.x1, n.y1, plane, on);
}

Screen::Saved Screen::save(Rect r, uint8_t mask) const {
    Saved s;
    s.rect = r.clipped();
    s.mask = mask;
    if (s.rect.empty()) return s;
    s.pixels.resize(static_cast<size_t>(s.rect.width()) * s.rect.height());
    for (int64_t y = s.rect.y0; y <= s.rect.y1; ++y)
        std::memcpy(&s.pixels[static_cast<size_t>(y - s.rect.y0) * s.rect.width()],
                    &pixels_[index(s.rect.x0, y)], s.rect.width());
    return s;
}

void Screen::restore(const Saved &s) {
    if (s.rect.empty()) return;
    if (touched_) [[unlikely]]
        touch(s.rect);
    const uint8_t keep = static_cast<uint8_t>(~s.mask);
    for (int64_t y = s.rect.y0; y <= s.rect.y1; ++y) {
        uint8_t *p = &pixels_[index(s.rect.x0, y)];
        const uint8_t *q = &s.pixels[static_cast<size_t>(y - s.rect.y0) * s.rect.width()];
        for (int64_t x = 0; x < s.rect.width(); ++x)
            p[x] = static_cast<uint8_t>((p[x] & keep) | (q[x] & s.mask));
    }
    ++generation;
}

} // namespace tolvan
