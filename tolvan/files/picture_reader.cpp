#include "tolvan/files/picture_reader.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "tolvan/core/host_system.h"
#include "tolvan/files/file_io.h"
#include "tolvan/files/pgm_reader.h"
#include "tolvan/files/stb_image_setup.h"
#include <stb/stb_image.h>

namespace tolvan {
namespace {

std::string size_text(long width, long height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

// The decoder's reason as a message may show it: it can hold bytes of the file (the name of
// a PNG chunk it does not know), so control bytes and bytes above 0x7E are shown as \xNN.
std::string printable(const char *reason) {
    if (!reason) return "no reason given";
    std::string shown;
    for (const char *p = reason; *p; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 0x20 && c < 0x7F) {
            shown += static_cast<char>(c);
        } else {
            static const char hex[] = "0123456789ABCDEF";
            shown += {'\\', 'x', hex[c >> 4], hex[c & 15]};
        }
    }
    return shown;
}

// Gray pixels at the picture's own size.
struct GrayPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
};

struct Format {
    StbFormat decoder;
    const char *name;
};

// The format a file's first bytes name, or null.
const Format *format_of(const std::string &data) {
    static const Format png{StbFormat::Png, "PNG"}, bmp{StbFormat::Bmp, "BMP"},
        jpeg{StbFormat::Jpeg, "JPEG"};
    if (data.compare(0, 8, "\x89PNG\r\n\x1a\n", 8) == 0) return &png;
    if (data.compare(0, 2, "BM") == 0) return &bmp;
    if (data.compare(0, 2, "\xFF\xD8", 2) == 0) return &jpeg;
    return nullptr;
}

// Whether a picture of width × height may be taken into memories of the memories' size as
// `fit` says; checked before any pixel is decoded.
bool size_fits(long width, long height, const std::string &name, int memory_width,
               int memory_height, ImageFit fit, std::string &error) {
    const std::string memories = size_text(memory_width, memory_height);
    if (fit == ImageFit::Exact && (width != memory_width || height != memory_height)) {
        error = name + ": the image is " + size_text(width, height) + "; the image memories are " +
                memories;
        return false;
    }
    if (fit == ImageFit::Crop && (width < memory_width || height < memory_height)) {
        error = name + ": the image is " + size_text(width, height) +
                ", smaller than the image memories (" + memories + ") that --image-fit crop " +
                "cuts it to";
        return false;
    }
    if (width < 1 || height < 1 ||
        static_cast<unsigned long long>(width) * static_cast<unsigned long long>(height) >
            kMaxFitPixels) {
        error = name + ": the image is " + size_text(width, height) + ", more than the " +
                std::to_string(kMaxFitPixels) + " pixels a picture may have";
        return false;
    }
    return true;
}

// Along one axis of `from` source pixels made `to` output pixels: calls take(i, weight) for
// each source pixel i in output pixel o. Down, output pixel o covers [o · from, (o + 1) · from)
// and source pixel i covers [i · to, (i + 1) · to) on one scale, and each source pixel weighs
// by the overlap; up, the output pixel repeats the source pixel its start falls in. Either way
// the weights add up to `from`, so both axes together weigh source width × height.
template <class Take>
void each_source(uint64_t from, uint64_t to, uint64_t o, Take take) {
    if (from <= to) {
        take(o * from / to, from);
        return;
    }
    const uint64_t begin = o * from, end = begin + from;
    for (uint64_t i = begin / to; i * to < end; ++i)
        take(i, std::min(end, (i + 1) * to) - std::max(begin, i * to));
}

// Exact integer averaging, one output row at a time (a row of sums is all it holds, whatever
// the picture's shape): the sum divided once, rounded to nearest.
void scale(const GrayPicture &picture, int width, int height, std::vector<uint8_t> &pixels) {
    const uint64_t total = uint64_t(picture.width) * uint64_t(picture.height);
    std::vector<uint64_t> sums(static_cast<size_t>(width));
    pixels.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        std::fill(sums.begin(), sums.end(), 0);
        each_source(picture.height, height, y, [&](uint64_t row, uint64_t row_weight) {
            const uint8_t *source = &picture.pixels[row * picture.width];
            for (int x = 0; x < width; ++x) {
                uint64_t sum = 0;
                each_source(picture.width, width, x, [&](uint64_t column, uint64_t weight) {
                    sum += source[column] * weight;
                });
                sums[x] += sum * row_weight;
            }
        });
        for (int x = 0; x < width; ++x)
            pixels[static_cast<size_t>(y) * width + x] =
                static_cast<uint8_t>((sums[x] + total / 2) / total);
    }
}

// The decoded pixels of 1 to 4 channels (gray, gray + alpha, RGB, RGBA) as gray levels.
void to_gray(const unsigned char *decoded, int channels, GrayPicture &picture) {
    const size_t count = static_cast<size_t>(picture.width) * picture.height;
    picture.pixels.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const unsigned char *p = decoded + i * static_cast<size_t>(channels);
        const bool colour = channels >= 3, alpha = channels == 2 || channels == 4;
        const unsigned r = p[0], g = colour ? p[1] : r, b = colour ? p[2] : r;
        picture.pixels[i] = gray_of(r, g, b, alpha ? p[channels - 1] : 255u);
    }
}

struct StbFree {
    void operator()(unsigned char *p) const { stbi_image_free(p); }
};

// PNG, BMP or JPEG: the header's size checked first, then decoded and made gray.
bool decode_with_stb(const std::string &data, const std::string &name, int width, int height,
                     ImageFit fit, GrayPicture &picture, std::string &error) {
    const Format *format = format_of(data);
    if (!format) {
        error = name + ": not a binary PGM image, nor a PNG, BMP or JPEG picture";
        return false;
    }
    const auto refused = [&](const char *why) {
        error = name + ": cannot decode the " + format->name + " picture: " + printable(why);
        return false;
    };
    const auto *bytes = reinterpret_cast<const stbi_uc *>(data.data());
    const int length = static_cast<int>(data.size()); // the read bound keeps it below 2 GiB
    if (const char *fault = stb_known_fault(format->decoder, bytes, data.size()))
        return refused(fault);
    int w = 0, h = 0, channels = 0;
    if (!stb_header(format->decoder, bytes, length, &w, &h, &channels))
        return refused(stbi_failure_reason());
    if (!size_fits(w, h, name, width, height, fit, error)) return false;
    int dw = 0, dh = 0;
    std::unique_ptr<unsigned char, StbFree> decoded(
        stbi_load_from_memory(bytes, length, &dw, &dh, &channels, 0));
    if (!decoded) return refused(stbi_failure_reason());
    if (dw != w || dh != h || channels < 1 || channels > 4)
        return refused("its header and its pixels disagree on its size");
    picture.width = w;
    picture.height = h;
    to_gray(decoded.get(), channels, picture);
    return true;
}

bool decode_pgm_picture(const std::string &data, const std::string &name, int width, int height,
                        ImageFit fit, GrayPicture &picture, std::string &error) {
    PgmHeader header;
    if (!read_pgm_header(data, name, header, error) ||
        !size_fits(header.width, header.height, name, width, height, fit, error) ||
        !read_pgm_pixels(data, name, header, picture.pixels, error))
        return false;
    picture.width = static_cast<int>(header.width);
    picture.height = static_cast<int>(header.height);
    return true;
}

// The picture made width × height as `fit` says (its size checked again: the one rule).
bool fit_picture(const GrayPicture &picture, const std::string &name, int width, int height,
                 ImageFit fit, std::vector<uint8_t> &pixels, std::string &error) {
    if (!size_fits(picture.width, picture.height, name, width, height, fit, error)) return false;
    if (fit == ImageFit::Scale) {
        scale(picture, width, height, pixels);
        return true;
    }
    // Exact is the centre of a picture of the same size.
    const int left = (picture.width - width) / 2, top = (picture.height - height) / 2;
    pixels.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        std::memcpy(&pixels[static_cast<size_t>(y) * width],
                    &picture.pixels[static_cast<size_t>(top + y) * picture.width + left],
                    static_cast<size_t>(width));
    return true;
}

} // namespace

size_t picture_file_bound(int width, int height) {
    return kMaxPgmHeader + 16 * static_cast<size_t>(width) * static_cast<size_t>(height);
}

bool decode_picture(const std::string &data, const std::string &name, int width, int height,
                    ImageFit fit, std::vector<uint8_t> &pixels, std::string &error) {
    GrayPicture picture;
    const bool decoded = looks_like_pnm(data)
                             ? decode_pgm_picture(data, name, width, height, fit, picture, error)
                             : decode_with_stb(data, name, width, height, fit, picture, error);
    return decoded && fit_picture(picture, name, width, height, fit, pixels, error);
}

bool read_picture(const std::string &path, int width, int height, ImageFit fit,
                  std::vector<uint8_t> &pixels, std::string &error, bool *unreadable) {
    std::string data, why;
    const size_t bound =
        fit == ImageFit::Exact ? picture_file_bound(width, height) : kMaxFitFileBytes;
    const ReadFault fault = read_file(path, bound, data, why);
    if (unreadable) *unreadable = fault == ReadFault::Unreadable;
    if (fault == ReadFault::Unreadable) {
        error = shown(path) + ": cannot read the image: " + why;
        return false;
    }
    // A PGM is bounded as before, by its header and its pixels; what its header says is wrong
    // comes first (a P6 or 16-bit image of the right size is told so, not that it is long).
    const size_t pgm_bound = kMaxPgmHeader + static_cast<size_t>(width) * height;
    const bool long_pgm = fit == ImageFit::Exact && looks_like_pnm(data) && data.size() > pgm_bound;
    if (fault == ReadFault::TooLarge || long_pgm) {
        PgmHeader header;
        if (looks_like_pnm(data) && !read_pgm_header(data, shown(path), header, error))
            return false;
        if (long_pgm)
            error = shown(path) + ": is larger than " + std::to_string(pgm_bound) +
                    " bytes, more than a PGM of " + size_text(width, height) + " can be";
        else
            error = shown(path) + ": " + why + ", more than a picture of " +
                    (fit == ImageFit::Exact ? size_text(width, height) : "any size it may have") +
                    " can be";
        return false;
    }
    return decode_picture(data, shown(path), width, height, fit, pixels, error);
}

} // namespace tolvan
