// The picture reader: PNG, BMP, JPEG (through stb_image) and binary PGM (pgm_reader.h) loaded
// into the image memories at start (--gray-image, --binary-image, --image-fit).
//
// A picture's size is read from its header first and checked before anything is decoded.
// Colour becomes gray by the Rec. 601 weights, in integers and rounded to nearest:
//   gray = ((299 R + 587 G + 114 B) × A + 127 500) / 255 000
// with A the alpha channel (255 without one), so that alpha is composed over black; a gray
// picture is taken as R = G = B. 16-bit samples keep their top 8 bits.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tolvan/device/image_memories.h"

namespace tolvan {

// How a picture of another size than the memories' is taken: refused, its centre cut out, or
// scaled (areas averaged down, pixels repeated up).
enum class ImageFit { Exact, Crop, Scale };

// Most pixels a picture may have when --image-fit crops or scales it (a 24-megapixel
// photograph takes 24 Mi), and most bytes such a file may have.
constexpr size_t kMaxFitPixels = size_t{32} << 20;
constexpr size_t kMaxFitFileBytes = size_t{256} << 20;

// Most bytes a picture of exactly width × height may have: a header and twice the pixels in
// their widest form (16-bit RGBA), far more than any real encoding of them needs.
size_t picture_file_bound(int width, int height);

// The gray level of a pixel (see above); r, g, b, alpha in 0..255.
inline uint8_t gray_of(unsigned r, unsigned g, unsigned b, unsigned alpha) {
    return static_cast<uint8_t>(((299 * r + 587 * g + 114 * b) * alpha + 127500) / 255000);
}

// The picture in `data` made width × height gray pixels as `fit` says: Exact takes only that
// size, Crop the centre of a picture at least that large, Scale any size (areas averaged
// down, pixels repeated up). On a fault false with "NAME: what is wrong": an unknown format,
// a corrupt file (the decoder's reason), a size the fit cannot take or beyond the bounds,
// checked before decoding.
bool decode_picture(const std::string &data, const std::string &name, int width, int height,
                    ImageFit fit, std::vector<uint8_t> &pixels, std::string &error);

// The same from the file at `path`, read no further than such a picture can go. On a fault
// `unreadable` (when given) tells a file that cannot be read from a bad or oversized one.
bool read_picture(const std::string &path, int width, int height, ImageFit fit,
                  std::vector<uint8_t> &pixels, std::string &error, bool *unreadable = nullptr);

} // namespace tolvan
