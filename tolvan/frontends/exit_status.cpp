#include "tolvan/frontends/exit_status.h"

namespace tolvan {

int exit_status_of(const RunStop &stop) {
    switch (stop.reason) {
    case StopReason::ran_out: return kExitRanOut;
    case StopReason::watchdog: return kExitWatchdog;
    case StopReason::output_bound: return kExitOutputTooLarge;
    case StopReason::closed: break;
    }
    return 0;
}

// The command line plays scripts: a pointer source that runs out is the script.
std::string stop_message(const RunStop &stop) {
    switch (stop.reason) {
    case StopReason::ran_out:
        return "the script ran out after " + counted(stop.count, "pointer report") +
               " while the module waits for the pointer" +
               (stop.waiting_in.empty() ? "" : " in " + stop.waiting_in);
    case StopReason::watchdog:
        return "the watchdog stopped the run after " + counted(stop.count, "service call");
    case StopReason::output_bound: // its message names the output, before the stop
    case StopReason::closed: break;
    }
    return {};
}

std::string stop_line(const std::string &program, const RunStop &stop) {
    const std::string message = stop_message(stop);
    return message.empty() ? message : program + ": " + message;
}

std::string problem_line(const std::string &problem) { return "tolvan: " + problem; }

} // namespace tolvan
