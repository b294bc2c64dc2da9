// Pictures for the tests, made in memory: PNG of every colour type the host reads at 8 or 16
// bits (the example's own stored-block writer), 24-bit BMP, baseline JPEG (stb's writer), and
// a PNG read back to gray levels (stb's reader, not the host's) to check what the host saved.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pictures {

// Colour types as PNG numbers them; the samples of each pixel in that order.
enum PngColour { Gray = 0, Rgb = 2, GrayAlpha = 4, Rgba = 6 };

// A PNG of width × height from samples 0..255 (depth 8) or 0..65535 (depth 16), row after row.
std::string png(int width, int height, PngColour colour, int depth,
                const std::vector<uint16_t> &samples);
// A 24-bit BMP of width × height from R, G, B samples, row after row from the top.
std::string bmp(int width, int height, const std::vector<uint8_t> &rgb);
// A baseline JPEG of width × height from 1 (gray) or 3 (RGB) samples a pixel, at quality 100.
std::string jpeg(int width, int height, int channels, const std::vector<uint8_t> &samples);

// A PNG's pixels as gray levels (its first channel), and its size; empty when it is no PNG.
struct Gray8 {
    int width = 0, height = 0;
    std::vector<uint8_t> levels;
};
Gray8 read_png(const std::string &bytes);

} // namespace pictures
