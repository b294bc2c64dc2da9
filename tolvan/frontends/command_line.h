// The command line of zenthrak: the host's options and the front end to run.
#pragma once
#include <string>
#include <vector>

#include "tolvan/core/host_system.h"

namespace tolvan {

// The files a run leaves behind (empty: not asked for).
struct OutputFiles {
    std::string screenshot, dump, trace;
    std::string inspect; // --inspect FILE.html: the run inspector's page
};

struct Command {
    Options host;
    OutputFiles outputs;                // --screenshot, --dump, --trace, --inspect
    std::string script;                 // --script FILE
    // --inspect-expected-dump / -trace: a script test's expected files, read before the run
    // and shown beside it in the inspector's page.
    std::string inspect_dump, inspect_trace;
    bool window = false;                // --window
    int scale = 2;                      // --scale N (window)
    std::string record;                 // --record FILE (window)
    bool help = false, version = false; // --help or -h, --version
};

// Fills `command`; on bad usage returns false with a one-line message in `error`.
bool parse_command_line(const std::vector<std::string> &args, Command &command, std::string &error);

// The line after a usage error: where to find the options.
std::string usage_hint(const std::string &program);
// --help: the synopsis, what `program` runs (`application`, "the parabola-fit application"),
// a line for every option, and the exit statuses.
std::string help_text(const std::string &program, const std::string &application);

} // namespace tolvan
