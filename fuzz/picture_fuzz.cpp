// libFuzzer target: the picture readers (PGM, PNG, BMP, JPEG) on any bytes, the size check,
// the decoder and the conversion to gray. The first byte chooses the size of the image
// memories (1 to 16 on each side) and the fit (exact, crop, scale), the rest is the file. A
// picture is taken as exactly width × height pixels, or refused with one "NAME: what is
// wrong" line.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tolvan/files/picture_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    const int width = 1 + data[0] % 16, height = 1 + data[1] % 16;
    const auto fit = static_cast<tolvan::ImageFit>((data[0] / 16) % 3);
    const std::string file(reinterpret_cast<const char *>(data + 2), size - 2);
    std::vector<uint8_t> pixels;
    std::string error;
    if (tolvan::decode_picture(file, "fuzz", width, height, fit, pixels, error)) {
        if (!error.empty() || pixels.size() != static_cast<size_t>(width) * height) std::abort();
    } else if (error.rfind("fuzz: ", 0) != 0 || error.find('\n') != std::string::npos) {
        std::abort();
    }
    return 0;
}
