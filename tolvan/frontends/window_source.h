// The interactive front end, when the build has one.
#pragma once
#include <string>

#include "tolvan/frontends/command_line.h"

namespace tolvan {

// The window's pointer source, or null with a message in `error` (no display, or a build
// without the window).
PointerSource *make_window_source(const Command &command, std::string &error);

// Whether this build has the window (SDL2 was there when it was built).
bool has_window();

}  // namespace tolvan
