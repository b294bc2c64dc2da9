// What a run leaves behind as files, for every front end alike: the trace, written as the
// calls happen, and the screenshot, the dump and the inspector's page, written as the run ends.
#pragma once
#include <memory>
#include <optional>

#include "tolvan/core/host_system.h"
#include "tolvan/files/trace_writer.h"
#include "tolvan/frontends/command_line.h"
#include "tolvan/frontends/inspector.h"

namespace tolvan {

class RunOutputs {
public:
    explicit RunOutputs(const Command &command);
    // Reads what the outputs show of other runs (the inspector's expected files), before any
    // output is checked; false with "FILE: why" and the status to refuse the run with.
    bool read_inputs(std::string &error, int &status);
    // Opens the trace, before the run; false with "--trace: cannot write FILE: why".
    bool open(std::string &error);
    // Has the host hand this every call and the end of the run; the object must outlive the
    // run.
    void attach(Host &host);

private:
    void watch_messages(Host &host);
    int ending_status(const Host &host) const;
    void write(Host &host);
    OutputFiles files_;
    InspectorExpected expected_;
    std::string program_;
    Trace trace_;
    std::unique_ptr<Inspector> inspector_; // null without --inspect
    std::optional<RunStop> stop_;          // once the host has stopped the run
};

// Whether every memory --save-gray and --save-binary name is present; false with
// "--save-gray: gray memory N is not present" (bad usage) in `error`.
bool saved_memories_present(const OutputFiles &files, const Images &images, std::string &error);

} // namespace tolvan
