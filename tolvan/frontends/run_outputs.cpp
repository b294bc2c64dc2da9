#include "tolvan/frontends/run_outputs.h"

#include "tolvan/files/frame_files.h"

namespace tolvan {

RunOutputs::RunOutputs(OutputFiles files, InspectorExpected expected)
    : files_(std::move(files)), expected_(std::move(expected)) {
    if (!files_.inspect.empty()) inspector_ = std::make_unique<Inspector>(files_.inspect);
}

bool RunOutputs::read_inputs(std::string &error, int &status) {
    return !inspector_ || inspector_->expect(expected_, error, status);
}

bool RunOutputs::open(std::string &error) {
    std::string why;
    if (files_.trace.empty() || trace_.open(files_.trace, why)) return true;
    error = "--trace: cannot write " + files_.trace + ": " + why;
    return false;
}

void RunOutputs::attach(Host &host) {
    const bool tracing = !files_.trace.empty();
    if (inspector_) {
        inspector_->start(host);
        host.set_message_observer(
            [this](const std::string &line) { inspector_->add_message(line); });
        host.set_call_observer([this, tracing, &host](const Call &call) {
            if (tracing) trace_.write(call);
            inspector_->add_call(host, call);
        });
    } else if (tracing) {
        host.set_call_observer([this](const Call &call) { trace_.write(call); });
    }
    host.set_run_end([this](Host &h) { write(h); });
}

// Once the run is under way a failure is reported with what was lost; the exit status stays
// the module's. The inspector's page goes last, so that it holds every message before it.
void RunOutputs::write(Host &host) {
    if (!files_.screenshot.empty()) save_screenshot(host, files_.screenshot);
    if (!files_.dump.empty()) save_dump(host, files_.dump);
    std::string why;
    if (!files_.trace.empty() && !trace_.commit(why))
        host.report("cannot write the trace " + files_.trace + ": " + why + "; the trace is lost");
    if (inspector_ && !inspector_->write(host, why))
        host.report("cannot write the inspector's page " + files_.inspect + ": " + why +
                    "; the page is lost");
}

} // namespace tolvan
