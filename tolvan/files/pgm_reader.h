// The PGM reader: the host's own reader of binary PGM pictures (picture_reader.h takes the
// rest), in two steps so that the size is checked before the pixels are read.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tolvan {

// A header longer than this is no PGM the image memories can take.
constexpr size_t kMaxPgmHeader = 4096;

// A binary PGM's header: its size and maxval, and where its pixels start.
struct PgmHeader {
    long width = 0, height = 0, maxval = 0;
    size_t pixels_at = 0;
};

// Whether `data` starts as a PGM or another netpbm file would ('P' and a digit).
bool looks_like_pnm(const std::string &data);

// Reads the header (P5, width, height, maxval 1..255, one whitespace); on a fault false with
// "NAME: what is wrong".
bool read_pgm_header(const std::string &data, const std::string &name, PgmHeader &header,
                     std::string &error);
// The header's width × height pixels scaled to 0..255; a fault when they end early or one is
// above maxval.
bool read_pgm_pixels(const std::string &data, const std::string &name, const PgmHeader &header,
                     std::vector<uint8_t> &pixels, std::string &error);

} // namespace tolvan
