// The interactive front end, when the build has one.
#pragma once
#include <chrono>
#include <cstdint>
#include <string>

#include "tolvan/frontends/command_line.h"

namespace tolvan {

// User service 807 in a live front end (the window, the page): one tick per 0.8138 ms since
// the run started, a running count that wraps like the device's 32-bit counter.
inline int32_t live_ticks(std::chrono::steady_clock::duration since_start) {
    constexpr int64_t kNanosecondsPerTick = 813'800;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(since_start).count();
    return static_cast<int32_t>(static_cast<uint32_t>(ns / kNanosecondsPerTick));
}

// The window's pointer source, or null with a message in `error` (no display, or a build
// without the window).
PointerSource *make_window_source(const Command &command, std::string &error);

// Whether this build has the window (SDL2 was there when it was built).
bool has_window();

} // namespace tolvan
