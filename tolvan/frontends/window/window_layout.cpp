/*
 * Places the scaled screen and the wrapped key hints in a window, and converts between window and
 * screen positions. The constructor works out the lines first, because their height decides the
 * room left for the frame; the mapping methods and the ink mask then read only the boxes it
 * stored. A WindowLayout is never updated, so a resized window needs a new one. The free functions
 * at the end use the same wrapping and height sums, so the sizes they give agree with the layout.
 */
#include "tolvan/frontends/window/window_layout.h"

#include <algorithm>
#include <string_view>

#include "tolvan/device/sjis_font.h"

namespace tolvan {
namespace {

// The controls line: glyphs at the window's own pixel size, 16 pixels a line, a margin of 4
// above and below, the items of a line three blanks apart.
constexpr int kLineHeight = kCellHeight + 1;
constexpr int kMargin = 4;
constexpr std::string_view kGap = "   ";

int cells_in(std::string_view sjis) { return static_cast<int>(cells_of(sjis)); }

int controls_height(size_t lines) {
    // Two lines take 2 * 4 + 2 * 16 = 40 pixels; no lines take no margins either.
    return lines == 0 ? 0 : 2 * kMargin + static_cast<int>(lines) * kLineHeight;
}

// The first window pixel whose screen pixel is at `screen` or beyond, on an axis of
// `screen_size` pixels shown `shown` window pixels long.
int first_pixel_of(int64_t screen, int shown, int screen_size) {
    // Division rounded up. With 512 screen pixels shown on 256, screen pixels 1 and 2 both give
    // window pixel 1, so column 1 alone has no window pixel.
    return static_cast<int>((screen * shown + screen_size - 1) / screen_size);
}

// One line of Shift-JIS text into an ink mask `width` bytes wide, from (x, y).
void ink_line(std::string_view sjis, int x, int y, int width, std::vector<uint8_t> &ink) {
    while (!sjis.empty()) {
        SjisChar c = next_char(sjis);
        sjis.remove_prefix(c.bytes);
        const int cell_pixels = c.cells * kCellWidth;
        // A glyph of width 0 draws nothing but still advances x by its cells.
        if (glyph_width(c.index))
            for (int r = 0; r < kGlyphHeight; ++r) {
                // Bit 15 is the leftmost pixel. Only x is clipped below; the caller must make sure
                // that all glyph rows from y fit in the mask.
                const uint16_t bits = glyph_rows(c.index)[r];
                for (int px = 0; px < cell_pixels; ++px)
                    if (x + px >= 0 && x + px < width && ((bits >> (15 - px)) & 1))
                        ink[static_cast<size_t>(y + r) * width + x + px] = 1;
            }
        x += cell_pixels;
    }
}

} // namespace

const std::vector<std::string> &controls_items(int language) {
    static const std::vector<std::string> english = {
        "Execute: left button, Enter, Space", "Cancel: right button, Esc", "Arrow keys: move",
        "F11: full screen", "F12: screenshot"};
    // An octal escape ends after three digits, so a letter right after one stays a separate byte;
    // a hex escape would swallow letters such as A or E.
    static const std::vector<std::string> japanese = {
        // 実行キー：左ボタン、Enter、Space
        "\216\300\215s\203L\201[\201F\215\266\203{\203^\203\223\201AEnter\201ASpace",
        // キャンセルキー：右ボタン、Esc
        "\203L\203\203\203\223\203Z\203\213\203L\201[\201F\211E\203{\203^\203\223\201AEsc",
        // 矢印キー：移動
        "\226\356\210\363\203L\201[\201F\210\332\223\256",
        // F11：全画面
        "F11\201F\221S\211\346\226\312",
        // F12：画面保存
        "F12\201F\211\346\226\312\225\333\221\266"};
    return language == 1 ? japanese : english;
}

std::vector<std::string> controls_lines(int language, int width) {
    const int columns = width / kCellWidth;
    std::vector<std::string> lines;
    for (const std::string &item : controls_items(language)) {
        // The gap counts towards the width only when an item joins a line. An item too wide for
        // any line still gets its own.
        if (!lines.empty() && cells_in(lines.back()) + cells_in(kGap) + cells_in(item) <= columns)
            lines.back() += std::string(kGap) + item;
        else
            lines.push_back(item);
    }
    return lines;
}

// lines_ is wrapped to width_, so width_ must stay declared before it in the class.
WindowLayout::WindowLayout(int width, int height, int language)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), language_(language),
      lines_(controls_lines(language, width_)) {
    const int below = controls_height(lines_.size());
    const int room = std::max(height_ - below, 1);
    const int whole = std::min(width_ / kScreenWidth, room / kScreenHeight);
    if (whole >= 1) {
        frame_.w = kScreenWidth * whole;
        frame_.h = kScreenHeight * whole;
    } else { // smaller than the frame: the fraction that fits, the frame's proportions kept
        // With 400 pixels of width and a room of 240, the width is min(400, 240 * 512 / 480) = 256
        // and the height 240. The lower bound of 1 keeps the divisions by the frame's size valid.
        frame_.w = std::max(std::min(width_, room * kScreenWidth / kScreenHeight), 1);
        frame_.h = std::max(frame_.w * kScreenHeight / kScreenWidth, 1);
    }
    // The frame and its controls as one block, in the middle of the window.
    frame_.x = (width_ - frame_.w) / 2;
    // In a window too low for both, the frame stays at the top and the controls box is cut
    // instead.
    frame_.y = std::max((height_ - frame_.h - below) / 2, 0);
    controls_ = {0, frame_.y + frame_.h, width_, std::min(below, height_ - frame_.y - frame_.h)};
}

int WindowLayout::whole_scale() const {
    return frame_.w % kScreenWidth == 0 ? frame_.w / kScreenWidth : 0;
}

int WindowLayout::screen_x(int window_x) const {
    // Multiplied in 64 bits before dividing, so the product can't overflow an int.
    const int64_t x = int64_t(window_x - frame_.x) * kScreenWidth / frame_.w;
    return static_cast<int>(std::clamp<int64_t>(x, 0, kScreenWidth - 1));
}

int WindowLayout::screen_y(int window_y) const {
    const int64_t y = int64_t(window_y - frame_.y) * kScreenHeight / frame_.h;
    return static_cast<int>(std::clamp<int64_t>(y, 0, kScreenHeight - 1));
}

int WindowLayout::window_x(int screen_x) const {
    // At scale 3, screen pixel 3 covers offsets 9 to 11 and gives 7 * 1536 / 1024 = 10. At a
    // fraction, screen_x may not lead back to the same pixel.
    return frame_.x + static_cast<int>((2 * int64_t(screen_x) + 1) * frame_.w / (2 * kScreenWidth));
}

int WindowLayout::window_y(int screen_y) const {
    return frame_.y +
           static_cast<int>((2 * int64_t(screen_y) + 1) * frame_.h / (2 * kScreenHeight));
}

Box WindowLayout::window_area(const Rect &a) const {
    const int x0 = first_pixel_of(a.x0, frame_.w, kScreenWidth);
    // The corner is inclusive, so the area ends where the next screen pixel starts; adjacent areas
    // neither overlap nor leave a gap.
    const int x1 = first_pixel_of(a.x1 + 1, frame_.w, kScreenWidth);
    const int y0 = first_pixel_of(a.y0, frame_.h, kScreenHeight);
    const int y1 = first_pixel_of(a.y1 + 1, frame_.h, kScreenHeight);
    return {frame_.x + x0, frame_.y + y0, x1 - x0, y1 - y0};
}

std::vector<uint8_t> WindowLayout::controls_ink() const {
    std::vector<uint8_t> ink(static_cast<size_t>(controls_.w) * std::max(controls_.h, 0));
    for (size_t i = 0; i < lines_.size(); ++i) {
        const int y = kMargin + static_cast<int>(i) * kLineHeight;
        // This check also keeps ink_line inside the mask, as it doesn't clip rows.
        if (y + kGlyphHeight > controls_.h) break; // a window too low for all of them
        const int x = std::max((controls_.w - cells_in(lines_[i]) * kCellWidth) / 2, 0);
        ink_line(lines_[i], x, y, controls_.w, ink);
    }
    return ink;
}

void window_size_for(int scale, int language, int &width, int &height) {
    width = kScreenWidth * scale;
    // Reads the width just set: a wider window may need fewer lines.
    height = kScreenHeight * scale + controls_height(controls_lines(language, width).size());
}

int fitting_scale(int asked, int language, int room_width, int room_height) {
    // Scale 1 is the fallback and isn't tested.
    for (int scale = asked > 0 ? asked : kLargestScale; scale > 1; --scale) {
        int width, height;
        window_size_for(scale, language, width, height);
        if (width <= room_width && height <= room_height) return scale;
    }
    return 1;
}

void smallest_window(int language, int &width, int &height) {
    width = kScreenWidth / 2;
    height = kScreenHeight / 2 + controls_height(controls_lines(language, width).size());
}

} // namespace tolvan
