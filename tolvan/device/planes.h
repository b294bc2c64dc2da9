// The device's screen: 512 × 480 pixels of one byte, eight bit planes. Bit 7 is the text
// plane (text, labels, buttons, message boxes), bit 6 the graphics plane (dots and lines),
// bits 0..5 the gray image shown beneath. The cursor is not part of the planes.
//
// Every operation clips to the screen: no coordinate from the module writes outside it.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tolvan {

struct SjisChar;

constexpr int kScreenWidth = 512;
constexpr int kScreenHeight = 480;
constexpr uint8_t kTextPlane = 0x80;
constexpr uint8_t kGraphicsPlane = 0x40;
constexpr uint8_t kGrayPlanes = 0x3F;
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 15;

// Corners are 64-bit so that a 32-bit coordinate from the module plus a widget's own size
// never overflows on the way to clipping.
struct Rect {
    int64_t x0, y0, x1, y1; // inclusive corners, x0 <= x1 and y0 <= y1 after normalised()
    Rect normalised() const;
    Rect clipped() const; // to the screen; empty() when nothing of it is on the screen
    bool empty() const { return x0 > x1 || y0 > y1; }
    int64_t width() const { return x1 - x0 + 1; }
    int64_t height() const { return y1 - y0 + 1; }
};

// The versions of the fills' inner loop, best first: for x86-64-v4 (AVX-512), for AVX2 and
// plain; `runs` says whether this processor can run one. Screen::fill takes the first that
// runs; tests hold the others to the same pixels. mask_rows sets pixel = (pixel & keep) | set
// over `rows` rows of `width` bytes, each row `stride` bytes after the one before.
struct FillVersion {
    using MaskRows = void (*)(uint8_t *first, size_t width, size_t rows, size_t stride,
                              uint8_t keep, uint8_t set);
    const char *name;
    bool runs;
    MaskRows mask_rows;
};
std::span<const FillVersion> fill_versions();

struct Cursor {
    bool shown = false;
    int x = 255, y = 239;
};

class Screen {
public:
    Screen() { pixels_.fill(0); }

    uint8_t at(int x, int y) const { return pixels_[index(x, y)]; } // (x, y) on the screen
    const uint8_t *data() const { return pixels_.data(); }
    // Writable pixels: whoever writes through them may write anywhere, so a watched screen
    // counts the whole of it as touched.
    uint8_t *data() {
        if (touched_) [[unlikely]]
            touch(Rect{0, 0, kScreenWidth - 1, kScreenHeight - 1});
        return pixels_.data();
    }

    // pixel = (pixel & ~mask) | (value & mask) over the rectangle (corners in any order).
    void fill(Rect r, uint8_t mask, uint8_t value);
    // Set (on) or clear one plane bit at a pixel, or along a line between two points.
    void plot(int x, int y, uint8_t plane, bool on) {
        if (!inside(x, y)) return;
        if (touched_) [[unlikely]]
            return plot_watched(x, y, plane, on);
        set_bit(x, y, plane, on);
    }
    void line(int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint8_t plane, bool on);
    // A Shift-JIS text in the text plane, opaque: every pixel of its cells is set or cleared.
    // cell_width 8 or 16 (each glyph pixel is then doubled across). Inverted draws the cells
    // set and the glyphs clear. Returns the number of cells drawn.
    int text(int64_t x, int64_t y, std::string_view sjis, int cell_width = kCellWidth,
             bool inverted = false);
    // The outline of a rectangle in one plane.
    void frame(Rect r, uint8_t plane, bool on);

    // A copy of the pixels of a rectangle (clipped), and putting one back.
    struct Saved {
        Rect rect{0, 0, -1, -1};
        uint8_t mask = 0;
        std::vector<uint8_t> pixels;
    };
    Saved save(Rect r, uint8_t mask) const;
    void restore(const Saved &saved);

    // While someone watches what each call changes (the inspector): every write from now on
    // widens *touched to cover what it wrote (an empty rectangle to start from). Null, the
    // default, watches nothing, and a write costs one test of the pointer.
    void watch_changes(Rect *touched) { touched_ = touched; }

    Cursor cursor;
    // Counts every change of the planes or the cursor, so a front end can tell when to redraw.
    uint64_t generation = 0;

private:
    void touch(const Rect &clipped); // widens *touched_ to cover a rectangle on the screen
    void set_bit(int x, int y, uint8_t plane, bool on) {
        uint8_t &p = pixels_[index(x, y)];
        p = on ? (p | plane) : (p & static_cast<uint8_t>(~plane));
        ++generation;
    }
    // plot() while watched, out of line, so that the plain plot saves no register for it.
    void plot_watched(int x, int y, uint8_t plane, bool on);
    void glyph(int64_t x, int64_t y, SjisChar c, int scale, bool inverted);
    static size_t index(int64_t x, int64_t y) {
        return static_cast<size_t>(y) * kScreenWidth + static_cast<size_t>(x);
    }
    static bool inside(int64_t x, int64_t y) {
        return x >= 0 && y >= 0 && x < kScreenWidth && y < kScreenHeight;
    }
    // On a cache line's start, so that a fill's wide stores never straddle two lines.
    alignas(64) std::array<uint8_t, kScreenWidth * kScreenHeight> pixels_;
    Rect *touched_ = nullptr;
};

} // namespace tolvan
