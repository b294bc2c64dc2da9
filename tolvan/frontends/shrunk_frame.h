// The frame shown smaller than the screen (a small window, a phone): each shown pixel covers
// a block of screen pixels, and shows white if any of them is white (text, the cursor's
// inside), else green if any is green (graphics), else the mean of their gray levels. So
// one-pixel dots, lines and text strokes stay visible where sampling one pixel of the block
// would lose most of them. The window and the page both shrink through it.
#pragma once
#include <cstdint>
#include <vector>

namespace tolvan {

// The first screen pixel of shown pixel `i` of `shown` along an axis of `size` screen
// pixels; shown pixel i covers [block_start(i), block_start(i + 1)).
inline int block_start(int i, int shown, int size) {
    return static_cast<int>(int64_t(i) * size / shown);
}

// The colour of the block [x0, x1) × [y0, y1) (at least one pixel) of a frame as render_rgb
// gives it, into out[0..2].
void block_colour(const std::vector<uint8_t> &rgb, int x0, int x1, int y0, int y1,
                  uint8_t out[3]);

// The whole frame (render_rgb's) shrunk to width × height, each from 1 to the screen's size:
// RGB bytes, row by row.
std::vector<uint8_t> shrink_frame(const std::vector<uint8_t> &rgb, int width, int height);

} // namespace tolvan
