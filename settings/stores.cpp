// The settings stores: each field a little-endian 32-bit word at its offset in the area.
#include <cstring>

#include "../host/host.h"
#include "settings.h"

namespace {

int32_t read_word(uint32_t offset) {
    const auto *p = static_cast<const unsigned char *>(lib_sharedarea) + offset;
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                                uint32_t(p[3]) << 24);
}

constexpr uint32_t OUTPUT_CODE = 0x0074;

}  // namespace

extern "C" int32_t Lib_getoutputcode(void) { return read_word(OUTPUT_CODE); }
