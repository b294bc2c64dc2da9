// The host's own exit statuses, beside the module's code, which passes through unchanged.
#pragma once

namespace tolvan {

constexpr int kExitBadUsage = 2; // bad usage, a bad script or input file, an output refused
constexpr int kExitRanOut = 3;   // the script ran out while the module waits for the pointer
constexpr int kExitWatchdog = 4; // --max-calls: the watchdog stopped the run

}  // namespace tolvan
