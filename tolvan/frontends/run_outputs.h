// What a run leaves behind as files, for every front end alike: the trace, written as the
// calls happen, and the screenshot, the dump and the inspector's page, written as the run ends.
#pragma once
#include <memory>

#include "tolvan/core/host_system.h"
#include "tolvan/files/trace_writer.h"
#include "tolvan/frontends/command_line.h"
#include "tolvan/frontends/inspector.h"

namespace tolvan {

class RunOutputs {
public:
    explicit RunOutputs(OutputFiles files, InspectorExpected expected = {});
    // Reads what the outputs show of other runs (the inspector's expected files), before any
    // output is checked; false with "FILE: why" and the status to refuse the run with.
    bool read_inputs(std::string &error, int &status);
    // Opens the trace, before the run; false with "--trace: cannot write FILE: why".
    bool open(std::string &error);
    // Has the host hand this every call and the end of the run; the object must outlive the
    // run.
    void attach(Host &host);

private:
    void write(Host &host);
    OutputFiles files_;
    InspectorExpected expected_;
    Trace trace_;
    std::unique_ptr<Inspector> inspector_; // null without --inspect
};

} // namespace tolvan
