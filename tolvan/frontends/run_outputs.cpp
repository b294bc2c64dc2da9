#include "tolvan/frontends/run_outputs.h"

#include "tolvan/files/frame_files.h"

namespace tolvan {

bool RunOutputs::open(std::string &error) {
    std::string why;
    if (files_.trace.empty() || trace_.open(files_.trace, why)) return true;
    error = "--trace: cannot write " + files_.trace + ": " + why;
    return false;
}

void RunOutputs::attach(Host &host) {
    if (!files_.trace.empty())
        host.set_call_observer([this](const Call &call) { trace_.write(call); });
    host.set_run_end([this](Host &h) { write(h); });
}

// Once the run is under way a failure is reported with what was lost; the exit status stays
// the module's.
void RunOutputs::write(Host &host) {
    if (!files_.screenshot.empty()) save_screenshot(host, files_.screenshot);
    if (!files_.dump.empty()) save_dump(host, files_.dump);
    std::string why;
    if (!files_.trace.empty() && !trace_.commit(why))
        host.report("cannot write the trace " + files_.trace + ": " + why + "; the trace is lost");
}

} // namespace tolvan
