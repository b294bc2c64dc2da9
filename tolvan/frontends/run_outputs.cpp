#include "tolvan/frontends/run_outputs.h"

#include <cerrno>
#include <cstring>

#include "tolvan/outputs/frame_files.h"

namespace tolvan {

void RunOutputs::attach(Host &host) {
    if (!files_.trace.empty()) {
        trace_ = std::make_unique<Trace>(files_.trace);
        host.set_call_observer([this](const Call &call) { trace_->write(call); });
    }
    host.set_run_end([this](Host &h) { write(h); });
}

void RunOutputs::write(Host &host) {
    host.compose_frame();
    if (!files_.screenshot.empty() && !write_png(files_.screenshot, host.screen()))
        host.report("cannot write the screenshot " + files_.screenshot + ": " +
                    std::strerror(errno));
    if (!files_.dump.empty() && !write_pgm(files_.dump, host.screen()))
        host.report("cannot write the dump " + files_.dump + ": " + std::strerror(errno));
    if (trace_) {
        trace_->flush();
        if (!trace_->ok()) host.report("cannot write the trace " + files_.trace);
    }
}

}  // namespace tolvan
