// Every file a run is asked to write, checked before anything runs: each can be written, a
// screenshot's file is named *.png, no two name one file and none is an input of the run.
// The targets found are kept for the write (plan_output), so that no path is resolved twice.
#pragma once
#include <string>
#include <vector>

#include "tolvan/frontends/command_line.h"

namespace tolvan {

struct PlannedOutput {
    std::string path;
    std::string asked_by;     // "--dump", "demo.script:12"
    bool screenshot = false;  // PNG bytes: a regular file's name must end in .png
    bool from_script = false; // a script's name: only beneath the working folder
};

// A file the run reads, which no output may replace.
struct RunInput {
    std::string path;
    std::string read_by; // "--script", "--gray-image"
};

// The outputs of the command line (--screenshot, --dump, --trace, --record, --save-gray,
// --save-binary).
std::vector<PlannedOutput> command_outputs(const Command &command);
// The inputs of the command line (--script, --gray-image).
std::vector<RunInput> command_inputs(const Command &command);

// false with "ASKED_BY: what is wrong" in `error` and the exit status to refuse the run with:
// kExitCannotCreate for an output that cannot be written; kExitBadUsage for a screenshot not
// named .png, for two outputs naming one file (/dev/null takes any number) and for an output
// naming an input (a regular file; devices and FIFOs may be both); kExitBadData for a
// script's name leading out of the working folder. Linear in the number of outputs.
bool check_outputs(const std::vector<PlannedOutput> &outputs, std::string &error, int &status,
                   const std::vector<RunInput> &inputs = {});

} // namespace tolvan
