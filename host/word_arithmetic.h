// 32-bit arithmetic as the device does it: a sum of two words wraps around at 32 bits and
// is never an overflow. Internal to the module.
#pragma once
#include <cstdint>

namespace zk {

// a + b modulo 2^32, as a signed word.
inline int32_t wrap_add(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

} // namespace zk
