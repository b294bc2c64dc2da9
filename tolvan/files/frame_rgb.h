// The frame as the operator sees it, in RGB: what screenshots and the window show.
#pragma once
#include <cstdint>
#include <vector>

#include "tolvan/device/planes.h"

namespace tolvan {

// What the operator sees, as RGB bytes (512 × 480 × 3): text plane white, graphics plane
// green, else the gray level of bits 0..5; then the cursor on top when shown.
std::vector<uint8_t> render_rgb(const Screen &screen);

} // namespace tolvan
