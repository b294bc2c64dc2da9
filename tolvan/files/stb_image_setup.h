// How the host builds stb_image (tolvan/files/stb_image.cpp); included before <stb/stb_image.h>
// wherever the decoder is called, so that every file sees the same declarations.
#pragma once
#include <cstddef>

#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_NO_SIMD

namespace tolvan {

enum class StbFormat { Png, Bmp, Jpeg };

// A picture's size and channels from its header alone, as the decoder of `format` reads it;
// false with the decoder's own reason in stbi_failure_reason() (stbi_info tries every format
// in turn and keeps only "unknown image type" from a refusal).
bool stb_header(StbFormat format, const unsigned char *data, int length, int *width, int *height,
                int *channels);

// What the packaged decoder (stb_image 2.27) is known to mishandle in `data`, refused before
// it reads a byte, or null: a JPEG Huffman table of more than 256 codes, which it writes past
// its tables (later versions refuse it as "bad DHT header").
const char *stb_known_fault(StbFormat format, const unsigned char *data, size_t length);

} // namespace tolvan
