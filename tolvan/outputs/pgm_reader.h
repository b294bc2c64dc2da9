// The PGM reader: gray images loaded into the image memories at start (--gray-image).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tolvan {

class Host;

// Reads a binary PGM (P5, maxval 1..255, exactly width × height, no pixel above maxval) into
// `pixels`, scaled to 0..255; on a fault returns false with "FILE: what is wrong" in `error`.
bool read_pgm(const std::string &path, int width, int height, std::vector<uint8_t> &pixels,
              std::string &error);

// Loads the PGM files of the host's options into their gray memories; false with the first
// fault in `error` (a memory left alone).
bool load_gray_images(Host &host, std::string &error);

}  // namespace tolvan
