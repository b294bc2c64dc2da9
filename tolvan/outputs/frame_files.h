// The frame as files: the operator's view as PNG, the raw planes as PGM.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tolvan/device/planes.h"

namespace tolvan {

// Both write to a temporary file beside `path` and rename it into place, so a failed or
// interrupted write never leaves half a file. false (with errno) on failure.
bool write_png(const std::string &path, const Screen &screen);
bool write_pgm(const std::string &path, const Screen &screen);

// Whether a file can be written at `path` (tried with the temporary name, which is removed
// again); false with the reason in `why`. Lets the front end refuse a run whose outputs
// could not be written, before anything runs.
bool can_write(const std::string &path, std::string &why);

}  // namespace tolvan
