// The command line's own exit statuses. The module's exit code passes to the process unchanged (the
// process sees it modulo 256); the host's statuses all lie at 64 and above, so that an
// application keeping its codes within 0 to 63 is always told apart from the host: the
// sysexits.h values where one fits, and three of the host's own. An output lost once the
// run is under way ends the process with 74 in place of the module's code (or a window
// close's 0); the host's own 80, 81 and 82 stand.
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
constexpr int kExitOutputLost = EX_IOERR;       // 74
constexpr int kExitRanOut = 80;
constexpr int kExitWatchdog = 81;
constexpr int kExitOutputTooLarge = 82;

struct ExitStatusMeaning {
    int status;
    const char *meaning;
};

// What each of the host's statuses means, in the order --help lists them.
inline constexpr ExitStatusMeaning kHostExitStatuses[] = {
    {kExitBadUsage, "bad usage: an unknown option or value, outputs naming one file or an input"},
    {kExitBadData, "bad input data: a bad script line or image, an input too large"},
    {kExitNoInput, "an input file (a script, an image) that cannot be read"},
    {kExitSoftware, "an internal error of the host (reported in one line)"},
    {kExitCannotCreate, "an output that cannot be written (no folder, read-only, no reader)"},
    {kExitOutputLost, "an output lost during the run (a full disk, a reader gone)"},
    {kExitRanOut, "the script ran out while the module waits for the pointer"},
    {kExitWatchdog, "the watchdog (--max-calls) stopped the run"},
    {kExitOutputTooLarge, "an output reached its bound (--max-output-size)"},
};

// The status a run the host stopped ends with: 80 ran out, 81 watchdog, 82 an output at its
// bound, 0 window closed.
int exit_status_of(const RunStop &stop);
// What the command line says of it on standard error (empty: nothing, the window closed).
std::string stop_message(const RunStop &stop);

// The lines of standard error, without their ends: a stop's ("PROGRAM: MESSAGE", empty when
// there is no message) and a problem of the module's ("tolvan: PROBLEM").
std::string stop_line(const std::string &program, const RunStop &stop);
std::string problem_line(const std::string &problem);

} // namespace tolvan
