// Every file a run is asked to write, checked before anything runs: each can be written, a
// screenshot's file is named *.png, and no two name one file.
#pragma once
#include <string>
#include <vector>

#include "tolvan/frontends/command_line.h"

namespace tolvan {

struct PlannedOutput {
    std::string path;
    std::string asked_by;    // "--dump", "demo.script:12"
    bool screenshot = false; // PNG bytes: a regular file's name must end in .png
};

// The outputs of the command line (--screenshot, --dump, --trace, --record, --save-gray,
// --save-binary).
std::vector<PlannedOutput> command_outputs(const Command &command);

// false with "ASKED_BY: what is wrong" in `error` and the exit status to refuse the run with:
// kExitCannotCreate for an output that cannot be written, kExitBadUsage for a screenshot not
// named .png and for two outputs naming one file (/dev/null takes any number).
bool check_outputs(const std::vector<PlannedOutput> &outputs, std::string &error, int &status);

} // namespace tolvan
