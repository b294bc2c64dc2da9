#include "tolvan/files/frame_rgb.h"

namespace tolvan {
namespace {

// The cursor: an arrow 12 pixels high, '#' drawn black, '.' white, ' ' not drawn, its tip
// at the position. The tip itself is left out, so the pixel the pointer is on (a dot just
// set there, at scale 1 a single pixel) shows through at the point of the arrow.
constexpr const char *kArrow[] = {
    " ",       "##",       "#.#",       "#..#",       "#...#", "#....#",
    "#.....#", "#......#", "#.......#", "#....#####", "#..#",  "##",
};

void draw_cursor(std::vector<uint8_t> &rgb, const Cursor &c) {
    for (int r = 0; r < 12; ++r)
        for (int i = 0; kArrow[r][i]; ++i) {
            int64_t x = int64_t(c.x) + i, y = int64_t(c.y) + r;
            if (kArrow[r][i] == ' ') continue;
            if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) continue;
            uint8_t v = kArrow[r][i] == '#' ? 0 : 255;
            uint8_t *p = &rgb[(static_cast<size_t>(y) * kScreenWidth + x) * 3];
            p[0] = p[1] = p[2] = v;
        }
}

} // namespace

std::vector<uint8_t> render_rgb(const Screen &screen) {
    std::vector<uint8_t> rgb(static_cast<size_t>(kScreenWidth) * kScreenHeight * 3);
    const uint8_t *px = screen.data();
    for (size_t i = 0; i < static_cast<size_t>(kScreenWidth) * kScreenHeight; ++i) {
        uint8_t v = px[i], *p = &rgb[i * 3];
        if (v & kTextPlane) {
            p[0] = p[1] = p[2] = 255;
        } else if (v & kGraphicsPlane) {
            p[0] = 0, p[1] = 230, p[2] = 64;
        } else {
            uint8_t g = static_cast<uint8_t>((v & kGrayPlanes) * 255 / kGrayPlanes);
            p[0] = p[1] = p[2] = g;
        }
    }
    if (screen.cursor.shown) draw_cursor(rgb, screen.cursor);
    return rgb;
}

} // namespace tolvan
