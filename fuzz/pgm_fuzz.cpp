// libFuzzer target: the PGM reader on any bytes. The first two bytes choose the size of the
// image memories (1 to 16 on each side), the rest is the file. An image is taken with
// exactly width × height pixels, or refused with one "NAME: what is wrong" line.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tolvan/files/pgm_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    const int width = 1 + data[0] % 16, height = 1 + data[1] % 16;
    const std::string file(reinterpret_cast<const char *>(data + 2), size - 2);
    std::vector<uint8_t> pixels;
    std::string error;
    if (tolvan::decode_pgm(file, "fuzz", width, height, pixels, error)) {
        if (!error.empty() || pixels.size() != static_cast<size_t>(width) * height) std::abort();
    } else if (error.rfind("fuzz: ", 0) != 0 || error.find('\n') != std::string::npos) {
        std::abort();
    }
    return 0;
}
