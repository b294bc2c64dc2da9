// The command line's own exit statuses. The module's exit code passes to the process unchanged (the
// process sees it modulo 256); the host's statuses all lie at 64 and above, so that an
// application keeping its codes within 0 to 63 is always told apart from the host: the
// sysexits.h values where one fits, and two of the host's own.
#pragma once
#include <string>
#include <sysexits.h>

#include "tolvan/core/host_system.h"

namespace tolvan {

constexpr int kExitBadUsage = EX_USAGE;         // 64
constexpr int kExitBadData = EX_DATAERR;        // 65
constexpr int kExitNoInput = EX_NOINPUT;        // 66
constexpr int kExitSoftware = EX_SOFTWARE;      // 70
constexpr int kExitCannotCreate = EX_CANTCREAT; // 73
constexpr int kExitRanOut = 80;
constexpr int kExitWatchdog = 81;

struct ExitStatusMeaning {
    int status;
    const char *meaning;
};

// What each of the host's statuses means, in the order --help lists them.
inline constexpr ExitStatusMeaning kHostExitStatuses[] = {
    {kExitBadUsage, "bad usage: an unknown option or value, two outputs naming one file"},
    {kExitBadData, "bad input data: a bad script line or image, an input too large"},
    {kExitNoInput, "an input file (a script, an image) that cannot be read"},
    {kExitSoftware, "an internal error of the host (reported in one line)"},
    {kExitCannotCreate, "an output that cannot be written (no folder, read-only, no reader)"},
    {kExitRanOut, "the script ran out while the module waits for the pointer"},
    {kExitWatchdog, "the watchdog (--max-calls) stopped the run"},
};

// The status a run the host stopped ends with: 80 ran out, 81 watchdog, 0 window closed.
int exit_status_of(const RunStop &stop);
// What the command line says of it on standard error (empty: nothing, the window closed).
std::string stop_message(const RunStop &stop);

} // namespace tolvan
