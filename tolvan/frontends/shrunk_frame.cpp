/*
 * Divides the screen into width × height blocks that tile it with no gap or overlap, and reduces
 * each to one RGB pixel. shrink_frame works out the block edges, and block_colour writes its
 * result straight into the output buffer.
 */
#include "tolvan/frontends/shrunk_frame.h"

#include <algorithm>

#include "tolvan/device/planes.h"

namespace tolvan {
namespace {

constexpr uint8_t kWhite[3] = {255, 255, 255}, kGreen[3] = {0, 230, 64};

bool is(const uint8_t *p, const uint8_t (&colour)[3]) { return std::equal(p, p + 3, colour); }

} // namespace

void block_colour(const std::vector<uint8_t> &rgb, int x0, int x1, int y0, int y1, uint8_t out[3]) {
    bool green = false;
    unsigned gray = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t *p = &rgb[(static_cast<size_t>(y) * kScreenWidth + x) * 3];
            if (is(p, kWhite)) {
                std::copy(kWhite, kWhite + 3, out);
                return;
            }
            // Green must wait for the end of the scan, since a later white pixel still outranks
            // it.
            green = green || is(p, kGreen);
            // Red alone serves as the gray level, which relies on the remaining pixels having
            // equal channels.
            gray += p[0];
        }
    if (green) {
        std::copy(kGreen, kGreen + 3, out);
        return;
    }
    const unsigned pixels = static_cast<unsigned>((x1 - x0) * (y1 - y0));
    // Half the divisor rounds to nearest: four pixels summing to 10 give (10 + 2) / 4 = 3.
    out[0] = out[1] = out[2] = static_cast<uint8_t>((gray + pixels / 2) / pixels);
}

std::vector<uint8_t> shrink_frame(const std::vector<uint8_t> &rgb, int width, int height) {
    // Never more blocks than screen pixels, so each holds at least one and the mean's divisor is
    // not zero.
    width = std::clamp(width, 1, kScreenWidth);
    height = std::clamp(height, 1, kScreenHeight);
    std::vector<uint8_t> shrunk(static_cast<size_t>(width) * height * 3);
    for (int j = 0; j < height; ++j) {
        const int y0 = block_start(j, height, kScreenHeight);
        const int y1 = block_start(j + 1, height, kScreenHeight);
        for (int i = 0; i < width; ++i)
            block_colour(rgb, block_start(i, width, kScreenWidth),
                         block_start(i + 1, width, kScreenWidth), y0, y1,
                         &shrunk[(static_cast<size_t>(j) * width + i) * 3]);
    }
    return shrunk;
}

} // namespace tolvan
