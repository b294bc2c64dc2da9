// What a run leaves behind as files, for every front end alike: the trace, written as the
// calls happen, and the screenshot and the dump, written as the run ends.
#pragma once

#include "tolvan/core/host_system.h"
#include "tolvan/files/trace_writer.h"
#include "tolvan/frontends/command_line.h"

namespace tolvan {

class RunOutputs {
public:
    explicit RunOutputs(OutputFiles files) : files_(std::move(files)) {}
    // Opens the trace, before the run; false with "--trace: cannot write FILE: why".
    bool open(std::string &error);
    // Has the host hand this every call and the end of the run; the object must outlive the
    // run.
    void attach(Host &host);

private:
    void write(Host &host);
    OutputFiles files_;
    Trace trace_;
};

// Whether every memory --save-gray and --save-binary name is present; false with
// "--save-gray: gray memory N is not present" (bad usage) in `error`.
bool saved_memories_present(const OutputFiles &files, const Images &images, std::string &error);

} // namespace tolvan
