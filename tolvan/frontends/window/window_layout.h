// Where the window shows the device's frame and the controls line in a window of any size,
// and how a window position maps to a screen pixel and back. Free of SDL, so that the window
// front end and the tests share one answer.
//
// The frame is scaled to fit what is left above the controls line: by the largest whole
// number that fits, or, in a window smaller than the frame, by the fraction that fits; either
// way with its own proportions, centred, the rest of the window black (letterboxed). The
// controls line stands right under the frame and never covers a pixel of it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tolvan/device/planes.h"

namespace tolvan {

// A rectangle of window pixels.
struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    bool operator==(const Box &) const = default;
};

// The controls in the host's language (0 English, 1 Japanese), as Shift-JIS items.
const std::vector<std::string> &controls_items(int language);
// The items set in as few lines as fit in `width` window pixels (at least one item a line;
// an item wider than the window is cut at its edge when drawn).
std::vector<std::string> controls_lines(int language, int width);

class WindowLayout {
public:
    WindowLayout(int width, int height, int language);

    int width() const { return width_; }
    int height() const { return height_; }
    int language() const { return language_; }
    const Box &frame() const { return frame_; }       // the 512 × 480 frame, scaled
    const Box &controls() const { return controls_; } // the controls line(s), under the frame
    const std::vector<std::string> &lines() const { return lines_; }
    // The whole-number scale of the frame, 0 when it is shown at a fraction (a small window).
    int whole_scale() const;

    // The screen pixel a window position lands on (positions outside the frame: the nearest
    // pixel of its edge), and a window position inside a screen pixel's block (its middle).
    int screen_x(int window_x) const;
    int screen_y(int window_y) const;
    int window_x(int screen_x) const;
    int window_y(int screen_y) const;
    // The window pixels that show a screen area (inclusive corners on the screen): every
    // window pixel whose screen pixel lies in it. Empty when the frame is scaled down so far
    // that none does.
    Box window_area(const Rect &screen_area) const;

    // The controls drawn at the window's own pixel size: one byte per pixel of controls(),
    // row by row, 1 where a glyph has ink.
    std::vector<uint8_t> controls_ink() const;

private:
    int width_, height_, language_;
    std::vector<std::string> lines_;
    Box frame_, controls_;
};

// The window's size for the frame at a whole-number scale, with the controls line under it.
void window_size_for(int scale, int language, int &width, int &height);

// The smallest window the host allows: half the frame and its controls.
void smallest_window(int language, int &width, int &height);

constexpr int kLargestScale = 8; // --scale's bound

// The whole scale the window opens at: the largest, up to `asked` (0: none asked, up to
// kLargestScale), whose window fits in `room_width` × `room_height` (the display's usable
// area less the window manager's frame); 1 when not even scale 1 fits.
int fitting_scale(int asked, int language, int room_width, int room_height);

} // namespace tolvan
