// The picture decoder, stb_image from Debian's libstb-dev, compiled once here with only the
// formats the host reads (PNG, BMP, JPEG) and nothing that touches a file: the host reads the
// bytes itself, within their bound. Its SIMD paths are left out, so every machine the host
// builds on runs the same integer code and a picture gives the same pixels everywhere.
#include "tolvan/files/stb_image_setup.h"

#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace tolvan {
namespace {

// Every table of a DHT segment whose marker ends at `at` (its length next), read as stb reads
// it: the table's class and number, 16 counts, then as many codes as they add up to; a byte
// past the end reads as 0, as it does for stb.
bool huffman_tables_fit(const unsigned char *data, size_t length, size_t at) {
    const auto byte = [&](size_t i) -> long { return i < length ? data[i] : 0; };
    long left = (byte(at) << 8 | byte(at + 1)) - 2;
    for (at += 2; left > 0 && at < length;) {
        long codes = 0;
        for (size_t i = 1; i <= 16; ++i) codes += byte(at + i);
        if (codes > 256) return false;
        at += 17 + static_cast<size_t>(codes);
        left -= 17 + codes;
    }
    return true;
}

} // namespace

const char *stb_known_fault(StbFormat format, const unsigned char *data, size_t length) {
    if (format != StbFormat::Jpeg) return nullptr;
    // Every FF C4 is looked at, wherever it stands: the decoder finds markers between scans
    // by its own reading of the entropy-coded data.
    for (size_t at = 0; at + 1 < length; ++at)
        if (data[at] == 0xFF && data[at + 1] == 0xC4 && !huffman_tables_fit(data, length, at + 2))
            return "a Huffman table of more than 256 codes";
    return nullptr;
}

bool stb_header(StbFormat format, const unsigned char *data, int length, int *width, int *height,
                int *channels) {
    stbi__context context;
    stbi__start_mem(&context, data, length);
    switch (format) {
    case StbFormat::Png: return stbi__png_info(&context, width, height, channels) != 0;
    case StbFormat::Bmp: return stbi__bmp_info(&context, width, height, channels) != 0;
    case StbFormat::Jpeg: return stbi__jpeg_info(&context, width, height, channels) != 0;
    }
    return false;
}

} // namespace tolvan
