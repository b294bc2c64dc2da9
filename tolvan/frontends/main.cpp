// zenthrak's main: read the host's options, build the host and its front end, then hand
// over to the module, which never returns (it ends in exit).
#include <cstdlib>
#include <iostream>

#include "host/service_block.h"
#include "tolvan/frontends/command_line.h"
#include "tolvan/frontends/window_source.h"
#include "tolvan/core/host_system.h"
#include "tolvan/frontends/run_outputs.h"
#include "tolvan/outputs/frame_files.h"
#include "tolvan/outputs/pgm_reader.h"
#include "tolvan/frontends/script_player.h"
#include "tolvan/services/services.h"
#include "zenthrak/version.h"

extern "C" void module_main(void);

namespace {

constexpr int kBadUsage = 2;

int fail(const std::string &message) {
    std::cerr << "zenthrak: " << message << "\n";
    return kBadUsage;
}

}  // namespace

int main(int argc, char **argv) {
    using namespace tolvan;
    Command command;
    std::string error;
    if (!parse_command_line({argv + 1, argv + argc}, command, error))
        return fail(error + "\n" + usage_text());
    if (command.help) {
        std::cout << usage_text()
                  << (has_window() ? "This build has the window and the script player.\n"
                                   : "This build has the script player only (no window).\n");
        return 0;
    }
    if (command.version) {
        std::cout << "zenthrak " ZENTHRAK_VERSION " (host tolvan, version 0x" << std::hex
                  << command.host.host_version << ")\n";
        return 0;
    }

    // Outputs that could not be written are refused now, before the run, not lost after it.
    for (const std::string *file : {&command.outputs.screenshot, &command.outputs.dump,
                                     &command.outputs.trace, &command.record})
        if (!file->empty() && !can_write(*file, error))
            return fail("cannot write " + *file + ": " + error);

    // The source lives as long as the process: the module ends the run with exit.
    PointerSource *source = nullptr;
    if (!command.script.empty()) {
        std::vector<ScriptStep> steps;
        if (!load_script(command.script, steps, error) ||
            !check_script_outputs(steps, command.script, error))
            return fail(error);
        source = new ScriptSource(std::move(steps));
    } else {
        source = make_window_source(command, error);
        if (!source) return fail(error);
    }
    auto *host = new Host(command.host, host_services());
    if (!load_gray_images(*host, error)) return fail(error);
    auto *outputs = new RunOutputs(command.outputs);
    outputs->attach(*host);
    host->set_source(source);
    install_host(host);
    module_main();
    return 0; // not reached
}
