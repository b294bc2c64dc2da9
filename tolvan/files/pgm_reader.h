// The PGM reader: gray images loaded into the image memories at start (--gray-image).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tolvan {

// A header longer than this is no PGM the image memories can take.
constexpr size_t kMaxPgmHeader = 4096;

// Decodes a binary PGM (P5, maxval 1..255, exactly width × height, no pixel above maxval) into
// `pixels`, scaled to 0..255; on a fault returns false with "NAME: what is wrong" in `error`.
bool decode_pgm(const std::string &data, const std::string &name, int width, int height,
                std::vector<uint8_t> &pixels, std::string &error);

// The same from the file at `path`, read no further than such a PGM can go. On a fault
// `unreadable` (when given) tells a file that cannot be read from a bad or oversized one.
bool read_pgm(const std::string &path, int width, int height, std::vector<uint8_t> &pixels,
              std::string &error, bool *unreadable = nullptr);

} // namespace tolvan
