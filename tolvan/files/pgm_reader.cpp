#include "tolvan/files/pgm_reader.h"

#include <cctype>

#include "tolvan/core/host_system.h"
#include "tolvan/files/file_io.h"

namespace tolvan {
namespace {

// The next header field of a PGM: whitespace and '#' comments before it are skipped.
bool next_field(const std::string &data, size_t &at, std::string &field) {
    for (;;) {
        while (at < data.size() && std::isspace(static_cast<unsigned char>(data[at]))) ++at;
        if (at < data.size() && data[at] == '#') {
            while (at < data.size() && data[at] != '\n') ++at;
            continue;
        }
        break;
    }
    size_t start = at;
    while (at < data.size() && !std::isspace(static_cast<unsigned char>(data[at])) &&
           data[at] != '#')
        ++at;
    field = data.substr(start, at - start);
    return !field.empty();
}

bool header_number(const std::string &data, size_t &at, long &value) {
    std::string field;
    if (!next_field(data, at, field) || field.size() > 9) return false;
    for (char c : field)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    value = std::stol(field);
    return true;
}

} // namespace

bool read_pgm(const std::string &path, int width, int height, std::vector<uint8_t> &pixels,
              std::string &error, bool *unreadable) {
    std::string data, why;
    const size_t bytes = static_cast<size_t>(width) * height;
    switch (read_file(path, kMaxPgmHeader + bytes, data, why)) {
    case ReadFault::None: break;
    case ReadFault::Unreadable:
        error = shown(path) + ": cannot read the image: " + why;
        if (unreadable) *unreadable = true;
        return false;
    case ReadFault::TooLarge:
        if (unreadable) *unreadable = false;
        // What its header says is wrong comes first (a P6 or 16-bit image of the right size).
        if (decode_pgm(data, shown(path), width, height, pixels, error))
            error = shown(path) + ": " + why + ", more than a PGM of " + std::to_string(width) +
                    " x " + std::to_string(height) + " can be";
        return false;
    }
    if (unreadable) *unreadable = false;
    return decode_pgm(data, shown(path), width, height, pixels, error);
}

bool decode_pgm(const std::string &data, const std::string &path, int width, int height,
                std::vector<uint8_t> &pixels, std::string &error) {
    const size_t bytes = static_cast<size_t>(width) * height;

    size_t at = 0;
    std::string magic;
    long w, h, maxval;
    if (!next_field(data, at, magic) || magic != "P5") {
        error = path + ": not a binary PGM image (it must start with P5)";
        return false;
    }
    if (!header_number(data, at, w) || !header_number(data, at, h) ||
        !header_number(data, at, maxval) || at >= data.size() ||
        !std::isspace(static_cast<unsigned char>(data[at]))) {
        error = path + ": the PGM header (width, height, maxval) is malformed";
        return false;
    }
    ++at; // the single whitespace before the pixels
    if (maxval < 1 || maxval > 255) {
        error = path + ": maxval " + std::to_string(maxval) +
                " is not supported (one byte a pixel: 1 to 255)";
        return false;
    }
    if (w != width || h != height) {
        error = path + ": the image is " + std::to_string(w) + " x " + std::to_string(h) +
                "; the image memories are " + std::to_string(width) + " x " +
                std::to_string(height);
        return false;
    }
    if (data.size() - at < bytes) {
        error = path + ": the pixels end early (" + std::to_string(data.size() - at) + " of " +
                std::to_string(bytes) + " bytes)";
        return false;
    }
    const auto *raw = reinterpret_cast<const unsigned char *>(data.data() + at);
    for (size_t i = 0; i < bytes; ++i)
        if (raw[i] > maxval) {
            error = path + ": pixel " + std::to_string(i) + " is " + std::to_string(raw[i]) +
                    ", above maxval " + std::to_string(maxval);
            return false;
        }
    pixels.resize(bytes);
    for (size_t i = 0; i < bytes; ++i)
        pixels[i] = static_cast<uint8_t>((raw[i] * 255 + maxval / 2) / maxval);
    return true;
}

} // namespace tolvan
