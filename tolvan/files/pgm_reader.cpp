/*
 * Parses a binary PGM held in memory in two steps, so that a caller can judge the size between
 * them. The header step moves one offset through the text fields and leaves it at the first pixel
 * byte. The pixel step starts from that offset and relies on a header that was accepted for the
 * same data.
 */
#include "tolvan/files/pgm_reader.h"

#include <cctype>

namespace tolvan {
namespace {

// The next header field of a PGM: whitespace and '#' comments before it are skipped.
bool next_field(const std::string &data, size_t &at, std::string &field) {
    for (;;) {
        while (at < data.size() && std::isspace(static_cast<unsigned char>(data[at]))) ++at;
        if (at < data.size() && data[at] == '#') {
            while (at < data.size() && data[at] != '\n') ++at;
            // Whitespace or another comment may follow this one, so both are tried again.
            continue;
        }
        break;
    }
    size_t start = at;
    while (at < data.size() && !std::isspace(static_cast<unsigned char>(data[at])) &&
           data[at] != '#')
        ++at;
    field = data.substr(start, at - start);
    // Empty only when the data ran out before a field began.
    return !field.empty();
}

bool header_number(const std::string &data, size_t &at, long &value) {
    std::string field;
    // Nine digits stay below 2^31, so stol cannot overflow even a 32-bit long; a sign fails the
    // digit test.
    if (!next_field(data, at, field) || field.size() > 9) return false;
    for (char c : field)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    value = std::stol(field);
    return true;
}

} // namespace

bool looks_like_pnm(const std::string &data) {
    return data.size() >= 2 && data[0] == 'P' && std::isdigit(static_cast<unsigned char>(data[1]));
}

bool read_pgm_header(const std::string &data, const std::string &path, PgmHeader &header,
                     std::string &error) {
    size_t at = 0;
    std::string magic;
    if (!next_field(data, at, magic) || magic != "P5") {
        error = path + ": not a binary PGM image (it must start with P5)";
        return false;
    }
    // A zero width or height passes here; size_fits refuses it before the pixels are read.
    if (!header_number(data, at, header.width) || !header_number(data, at, header.height) ||
        !header_number(data, at, header.maxval) || at >= data.size() ||
        !std::isspace(static_cast<unsigned char>(data[at]))) {
        error = path + ": the PGM header (width, height, maxval) is malformed";
        return false;
    }
    // Skipping more would eat pixels, since a gray level of 10 or 32 looks like whitespace.
    header.pixels_at = at + 1; // the single whitespace before the pixels
    if (header.maxval < 1 || header.maxval > 255) {
        error = path + ": maxval " + std::to_string(header.maxval) +
                " is not supported (one byte a pixel: 1 to 255)";
        return false;
    }
    return true;
}

bool read_pgm_pixels(const std::string &data, const std::string &path, const PgmHeader &header,
                     std::vector<uint8_t> &pixels, std::string &error) {
    const size_t bytes = static_cast<size_t>(header.width) * static_cast<size_t>(header.height);
    const size_t at = header.pixels_at;
    const long maxval = header.maxval;
    // The offset is at most data.size(), so the subtraction cannot wrap; bytes after the last
    // pixel are ignored.
    if (data.size() - at < bytes) {
        error = path + ": the pixels end early (" + std::to_string(data.size() - at) + " of " +
                std::to_string(bytes) + " bytes)";
        return false;
    }
    const auto *raw = reinterpret_cast<const unsigned char *>(data.data() + at);
    // Checked before the resize, so a refused picture leaves the caller's pixels untouched.
    for (size_t i = 0; i < bytes; ++i)
        if (raw[i] > maxval) {
            error = path + ": pixel " + std::to_string(i) + " is " + std::to_string(raw[i]) +
                    ", above maxval " + std::to_string(maxval);
            return false;
        }
    pixels.resize(bytes);
    // Half of maxval rounds to nearest: 50 of 100 gives (12750 + 50) / 100 = 128.
    for (size_t i = 0; i < bytes; ++i)
        pixels[i] = static_cast<uint8_t>((raw[i] * 255 + maxval / 2) / maxval);
    return true;
}

} // namespace tolvan
