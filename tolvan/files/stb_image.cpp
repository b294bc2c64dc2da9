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
