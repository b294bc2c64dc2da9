/*
 * Builds PNG, BMP and JPEG files in memory as byte strings and decodes a PNG back to gray levels.
 * The PNG and JPEG writers hand their output to callbacks that append it to a std::string, while
 * the BMP is laid out byte by byte here. The stb code is compiled in as static, so it cannot clash
 * with another copy in the program.
 */
#include "tests/support/pictures.h"

#include "examples/graylevel/tests/png_file.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace pictures {
namespace {

// The context must point to a std::string; pieces land in the order the writer delivers them.
void append(void *context, const unsigned char *bytes, size_t size) {
    static_cast<std::string *>(context)->append(reinterpret_cast<const char *>(bytes), size);
}

void append_stb(void *context, void *bytes, int size) {
    append(context, static_cast<const unsigned char *>(bytes), static_cast<size_t>(size));
}

// Lowest byte first: 54 in four bytes becomes 36 00 00 00 in hex.
void put_le(std::string &out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i));
}

} // namespace

std::string png(int width, int height, PngColour colour, int depth,
                const std::vector<uint16_t> &samples) {
    std::vector<unsigned char> raw;
    for (uint16_t s : samples) {
        // PNG stores 16-bit samples high byte first, so 0x1234 goes out as 12 34; at depth 8 only
        // the low byte is kept.
        if (depth == 16) raw.push_back(static_cast<unsigned char>(s >> 8));
        raw.push_back(static_cast<unsigned char>(s));
    }
    std::string file;
    png_write(append, &file, width, height, colour, depth, raw.data());
    return file;
}

std::string bmp(int width, int height, const std::vector<uint8_t> &rgb) {
    // BMP rows are padded to a multiple of four bytes: width 3 needs 9 bytes and takes 12.
    const uint32_t row = (static_cast<uint32_t>(width) * 3 + 3) / 4 * 4;
    const uint32_t pixels = row * static_cast<uint32_t>(height);
    std::string file = "BM";
    // 54 is the 14-byte file header plus the 40-byte info header.
    put_le(file, 54 + pixels, 4);
    put_le(file, 0, 4);
    put_le(file, 54, 4); // where the pixels start
    put_le(file, 40, 4); // the info header's size
    put_le(file, static_cast<uint32_t>(width), 4);
    put_le(file, static_cast<uint32_t>(height), 4); // bottom-up
    put_le(file, 1, 2);                             // planes
    put_le(file, 24, 2);                            // bits a pixel
    for (int i = 0; i < 6; ++i) put_le(file, 0, 4); // no compression, sizes and colours unsaid
    // A positive height means the bottom row comes first, while rgb starts at the top, so the rows
    // are walked backwards.
    for (int y = height - 1; y >= 0; --y) {
        std::string line;
        for (int x = 0; x < width; ++x) {
            const uint8_t *p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            // BMP keeps each pixel as blue, green, red.
            line += {static_cast<char>(p[2]), static_cast<char>(p[1]), static_cast<char>(p[0])};
        }
        line.resize(row, '\0');
        file += line;
    }
    return file;
}

std::string jpeg(int width, int height, int channels, const std::vector<uint8_t> &samples) {
    std::string file;
    stbi_write_jpg_to_func(append_stb, &file, width, height, channels, samples.data(), 100);
    return file;
}

Gray8 read_png(const std::string &bytes) {
    Gray8 picture;
    int channels = 0;
    // The final 1 asks for one byte a pixel whatever channels the file has, so levels gets exactly
    // width × height entries.
    unsigned char *pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc *>(bytes.data()),
                                                  static_cast<int>(bytes.size()), &picture.width,
                                                  &picture.height, &channels, 1);
    // A fresh value, so no size from a failed decode leaks out.
    if (!pixels) return {};
    picture.levels.assign(pixels, pixels + static_cast<size_t>(picture.width) * picture.height);
    stbi_image_free(pixels);
    return picture;
}

} // namespace pictures
