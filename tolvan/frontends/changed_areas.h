// The parts of the operator's view that changed from one frame to the next, so a front end
// sends only those to the display: a cursor that moves changes two small patches, not the
// whole screen.
#pragma once
#include <cstdint>
#include <vector>

#include "tolvan/device/planes.h"

namespace tolvan {

// Rectangles (inclusive corners, top to bottom, not overlapping) that cover every pixel
// where two RGB frames of the screen (as render_rgb gives them) differ. Runs of changed rows
// make one rectangle each, as wide as their changes; past `most` of them, one rectangle
// covers all. A frame of the wrong size counts as changed everywhere.
std::vector<Rect> changed_areas(const std::vector<uint8_t> &before,
                                const std::vector<uint8_t> &after, size_t most = 32);

} // namespace tolvan
