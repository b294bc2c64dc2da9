// The command line of zenthrak: the host's options and the front end to run.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tolvan/core/host_system.h"
#include "tolvan/files/output_file.h"
#include "tolvan/frontends/image_files.h"

namespace tolvan {

// The files a run leaves behind (empty: not asked for).
struct OutputFiles {
    std::string screenshot, dump, trace;
    std::vector<MemoryFile> gray_saves, binary_saves; // image memories as the run ends
    std::string inspect; // --inspect FILE.html: the run inspector's page
};

struct Command {
    std::string program = "zenthrak"; // the name the program was started as, for messages
    Options host;
    OutputFiles outputs; // --screenshot, --dump, --trace, --save-gray, --save-binary, --inspect
    ImageFiles pictures; // --gray-image, --binary-image N:FILE, --image-fit: loaded at start
    std::string script;  // --script FILE
    // --inspect-expected-dump / -trace: a script test's expected files, read before the run
    // and shown beside it in the inspector's page.
    std::string inspect_dump, inspect_trace;
    bool window = false;                            // --window
    int scale = 0;                                  // --scale N (window; 0: the largest that fits)
    std::string record;                             // --record FILE (window)
    uint64_t max_output_size = kDefaultOutputBound; // --max-output-size N (0: no bound)
    bool console_stdout = false;        // --console-stdout: the console (563) also on stdout
    bool help = false, version = false; // --help or -h, --version
};

// Fills `command`; on bad usage returns false with a one-line message in `error`.
bool parse_command_line(const std::vector<std::string> &args, Command &command, std::string &error);

// The line after a usage error: where to find the options.
std::string usage_hint(const std::string &program);
// --help: the synopsis, the application's description (app_description's sentences; empty:
// none), that it runs on tolvan, a line for every option, where the host's manual is
// installed, and the exit statuses.
std::string help_text(const std::string &program, const std::string &description);

} // namespace tolvan
