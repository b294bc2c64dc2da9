// The host's main: read the options and every input, check every output, build the host and
// its front end, then hand over to the module, which never returns (it ends in exit). A run
// refused on the way leaves every output path as it was.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <optional>

#include "tolvan/core/host_system.h"
#include "tolvan/files/file_io.h"
#include "tolvan/files/output_file.h"
#include "tolvan/files/pgm_reader.h"
#include "tolvan/files/picture_reader.h"
#include "tolvan/frontends/command_line.h"
#include "tolvan/frontends/exit_status.h"
#include "tolvan/frontends/output_plan.h"
#include "tolvan/frontends/run_outputs.h"
#include "tolvan/frontends/script_player.h"
#include "tolvan/frontends/window_source.h"
#include "tolvan/services/services.h"
#include "zenthrak/description.h"
#include "zenthrak/version.h"

extern "C" void module_main(void);
// Weak, so that an application that does not describe itself is linked all the same.
extern "C" const char *app_description(void) __attribute__((weak));

namespace {

using namespace tolvan;

std::string g_program = "zenthrak"; // the name the program was started as
Host *g_host = nullptr;             // once the run is built

std::string base_name(const char *path) {
    std::string name = path ? path : "";
    name = name.substr(name.rfind('/') + 1);
    return name.empty() ? "zenthrak" : name;
}

// The application's own sentences for --help, or empty.
std::string description() {
    const char *text = app_description ? app_description() : nullptr;
    return text ? text : "";
}

// A refused run: its one line, and for bad usage the pointer to --help.
int refuse(int status, const std::string &message) {
    std::cerr << g_program << ": " << message << "\n";
    if (status == kExitBadUsage) std::cerr << usage_hint(g_program) << "\n";
    return status;
}

// The host's reports of the module's problems, on standard error.
void print_problem(const std::string &problem) { std::cerr << problem_line(problem) << "\n"; }

// A run the host stopped: the command line's message first (before the run's end writes its
// files), then its status.
std::optional<RunStop> g_stop; // once the host has stopped the run

void tell_stop(const RunStop &stop) {
    g_stop = stop;
    if (std::string line = stop_line(g_program, stop); !line.empty()) std::cerr << line << "\n";
}
[[noreturn]] void end_stopped_run(const RunStop &stop) {
    std::cout.flush();
    std::exit(exit_status_of(stop));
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

bool g_bound_reached = false; // an output reached --max-output-size

// Runs last as the process exits: an output lost during the run turns the module's code (or
// a window close's 0) into kExitOutputLost, or kExitOutputTooLarge when one reached its
// bound; the host's own statuses stand.
void end_with_lost_outputs() {
    const std::string lost = lost_outputs();
    if (lost.empty() || !g_host) return;
    if (g_stop && exit_status_of(*g_stop) != 0) return; // 80, 81, 82: their message came first
    const int status = g_host->module_exit_code();
    const int ending = g_bound_reached ? kExitOutputTooLarge : kExitOutputLost;
    const std::string code = g_stop       ? "the window close's 0"
                             : status < 0 ? "the application's own code"
                                          : "the application's code " + std::to_string(status);
    std::cout.flush();
    std::fprintf(stderr, "%s: exit status %d in place of %s: lost %s\n", g_program.c_str(), ending,
                 code.c_str(), lost.c_str());
    std::fflush(nullptr);
    std::_Exit(ending);
}

// An output that reached its bound stops the run (the output is not committed); once the run
// is ending, its last outputs being written, the exit handler gives the status.
void stop_at_output_bound(const std::string &path) {
    if (!g_host) return;
    g_bound_reached = true;
    const std::string message = "the output " + shown(path) + " reached " +
                                std::to_string(output_bound()) +
                                " bytes, the bound of --max-output-size";
    if (g_stop || g_host->module_exit_code() >= 0) {
        std::cerr << g_program << ": " << message << "\n";
        return;
    }
    std::cerr << g_program << ": " << message << "; the run stopped\n";
    g_host->stop({StopReason::output_bound});
}

// A headless run interrupted (Ctrl-C, kill, a hang-up; a window hung up) leaves no temporary
// file and every old output as it was, then ends by the same signal.
void end_by_signal(int signal) {
    remove_temporary_files();
    std::raise(signal); // the handler was reset: the default action, once this returns
}

// A signal the run was started with ignored (SIGINT for a job a shell put in the background)
// stays ignored.
void remove_temporaries_on(std::initializer_list<int> signals) {
    struct sigaction action {};
    action.sa_handler = end_by_signal;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : signals) {
        struct sigaction before {};
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
    }
}

// Everything up to the module's start; returns the status of a run that ends before it.
int start(int argc, char **argv) {
    Command command;
    command.program = g_program;
    std::string error;
    if (!parse_command_line({argv + 1, argv + argc}, command, error))
        return refuse(kExitBadUsage, error);
    if (command.help) {
        std::cout << help_text(g_program, description())
                  << (has_window() ? "\nThis build has the window and the script player.\n"
                                   : "\nThis build has the script player only (no window).\n");
        return 0;
    }
    if (command.version) {
        std::cout << g_program << " " ZENTHRAK_VERSION " (host tolvan, version 0x" << std::hex
                  << command.host.host_version << ")\n";
        return 0;
    }

    set_output_bound(command.max_output_size, stop_at_output_bound);
    // In the window SIGINT and SIGTERM close it as the operator would (outputs written: SDL
    // takes them, where no handler is set); a hang-up ends it as a headless run.
    if (!command.script.empty())
        remove_temporaries_on({SIGINT, SIGTERM, SIGHUP});
    else
        remove_temporaries_on({SIGHUP});

    // Every input read and every output checked before anything is opened for writing.
    int status = 0;
    std::vector<ScriptStep> steps;
    if (!command.script.empty() && !load_script(command.script, steps, error, &status))
        return refuse(status, error);
    auto outputs = std::make_unique<RunOutputs>(command);
    if (!outputs->read_inputs(error, status)) return refuse(status, error);
    make_present(command.host.images, command.pictures);
    auto host = std::make_unique<Host>(command.host, host_services());
    host->set_problem_sink(print_problem);
    host->set_stop_handler({tell_stop, end_stopped_run});
    if (command.console_stdout)
        host->set_console_echo(
            {[](std::string_view utf8) { std::fwrite(utf8.data(), 1, utf8.size(), stdout); },
             [] { std::fflush(stdout); }});
    if (!load_image_files(*host, command.pictures, error, &status)) return refuse(status, error);
    if (!saved_memories_present(command.outputs, host->images(), error))
        return refuse(kExitBadUsage, error);
    if (!script_memories_present(steps, shown(command.script), host->images(), error))
        return refuse(kExitBadData, error);
    // Devices and FIFOs are opened here and kept: only once every input is known good.
    std::vector<PlannedOutput> planned = command_outputs(command);
    for (PlannedOutput &o : script_outputs(steps, shown(command.script))) planned.push_back(o);
    if (!check_outputs(planned, error, status, command_inputs(command)))
        return refuse(status, error);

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
    g_host = host.get();
    // Registered before the module starts, so that it runs after anything the module adds.
    std::atexit(end_with_lost_outputs);
    // The module ends the run with exit: what the run uses lives as long as the process.
    source.release();
    outputs.release();
    host.release();
    module_main();
    return 0; // not reached
}

} // namespace

int main(int argc, char **argv) {
    // Before anything is opened, so that no file takes the number of a closed standard one.
    open_closed_standard_descriptors();
    g_program = base_name(argc > 0 ? argv[0] : nullptr);
    // A reader that goes away (a FIFO, a pipe on standard output) and a file grown beyond
    // `ulimit -f` are failed writes to report, not signals that end the run.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    std::set_terminate(report_uncaught);
    try {
        return start(argc, argv);
    } catch (...) {
        report_uncaught();
    }
}
