// The front end of a build without the window: a script is the only way to run.
#include <cstdlib>

#include "tolvan/frontends/window_source.h"

namespace tolvan {

bool has_window() { return false; }

PointerSource *make_window_source(const Command &command, std::string &error) {
    const char *display = std::getenv("DISPLAY");
    if (command.window || (display && *display))
        error = "this build has no window; run a script with --script FILE";
    else
        error = "there is no display: a script is needed (--script FILE)";
    return nullptr;
}

} // namespace tolvan
