// The host's main: read the options and every input, check every output, build the host and
// its front end, then hand over to the module, which never returns (it ends in exit). A run
// refused on the way leaves every output path as it was.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>

#include "tolvan/core/host_system.h"
#include "tolvan/frontends/command_line.h"
#include "tolvan/frontends/output_plan.h"
#include "tolvan/frontends/run_outputs.h"
#include "tolvan/frontends/script_player.h"
#include "tolvan/frontends/window_source.h"
#include "tolvan/files/pgm_reader.h"
#include "tolvan/services/services.h"
#include "zenthrak/version.h"

extern "C" void module_main(void);
// An application may say what it is for --help ("the parabola-fit application"); weak, so
// that one that does not is linked all the same.
extern "C" const char *app_description(void) __attribute__((weak));

namespace {

using namespace tolvan;

std::string g_program = "zenthrak"; // the name the program was started as

std::string base_name(const char *path) {
    std::string name = path ? path : "";
    name = name.substr(name.rfind('/') + 1);
    return name.empty() ? "zenthrak" : name;
}

std::string application() {
    const char *description = app_description ? app_description() : nullptr;
    return description ? description : "the device application linked into " + g_program;
}

int refuse(int status, const std::string &message) {
    std::cerr << g_program << ": " << message << "\n";
    return status;
}

// Whatever escapes, even through frames that cannot unwind, ends in one line and a status.
[[noreturn]] void report_uncaught() {
    std::string what = "an unknown exception";
    try {
        if (auto e = std::current_exception()) std::rethrow_exception(e);
    } catch (const std::exception &e) {
        what = e.what();
    } catch (...) {
    }
    std::fprintf(stderr, "%s: internal error: %s\n", g_program.c_str(), what.c_str());
    std::_Exit(kExitSoftware);
}

// Everything up to the module's start; returns the status of a run that ends before it.
int start(int argc, char **argv) {
    Command command;
    command.host.program_name = g_program;
    std::string error;
    if (!parse_command_line({argv + 1, argv + argc}, command, error))
        return refuse(kExitBadUsage, error + "\n" + usage_hint(g_program));
    if (command.help) {
        std::cout << help_text(g_program, application())
                  << (has_window() ? "\nThis build has the window and the script player.\n"
                                   : "\nThis build has the script player only (no window).\n");
        return 0;
    }
    if (command.version) {
        std::cout << g_program << " " ZENTHRAK_VERSION " (host tolvan, version 0x" << std::hex
                  << command.host.host_version << ")\n";
        return 0;
    }

    // Every input read and every output checked before anything is opened for writing.
    int status = 0;
    std::vector<ScriptStep> steps;
    if (!command.script.empty() && !load_script(command.script, steps, error, &status))
        return refuse(status, error);
    auto outputs = std::make_unique<RunOutputs>(
        command.outputs, InspectorExpected{command.inspect_dump, command.inspect_trace});
    if (!outputs->read_inputs(error, status)) return refuse(status, error);
    std::vector<PlannedOutput> planned = command_outputs(command);
    for (PlannedOutput &o : script_outputs(steps, command.script)) planned.push_back(o);
    if (!check_outputs(planned, error, status)) return refuse(status, error);
    auto host = std::make_unique<Host>(command.host, host_services());
    if (!load_gray_images(*host, error, &status)) return refuse(status, error);

    std::unique_ptr<PointerSource> source;
    if (!command.script.empty()) {
        source = std::make_unique<ScriptSource>(std::move(steps));
    } else {
        source.reset(make_window_source(command, error));
        if (!source) return refuse(kExitBadUsage, error);
    }
    if (!outputs->open(error)) return refuse(kExitCannotCreate, error);
    outputs->attach(*host);
    host->set_source(source.get());
    install_host(host.get());
    // The module ends the run with exit: what the run uses lives as long as the process.
    source.release();
    outputs.release();
    host.release();
    module_main();
    return 0; // not reached
}

} // namespace

int main(int argc, char **argv) {
    g_program = base_name(argc > 0 ? argv[0] : nullptr);
    // A reader that goes away (a FIFO, a pipe on standard output) is a failed write to
    // report, not a signal that ends the run.
    std::signal(SIGPIPE, SIG_IGN);
    std::set_terminate(report_uncaught);
    try {
        return start(argc, argv);
    } catch (...) {
        report_uncaught();
    }
}
