#include "tolvan/frontends/run_outputs.h"

#include "tolvan/files/file_io.h"
#include "tolvan/files/frame_files.h"
#include "tolvan/files/output_file.h"
#include "tolvan/frontends/exit_status.h"

namespace tolvan {

RunOutputs::RunOutputs(const Command &command)
    : files_(command.outputs), expected_{command.inspect_dump, command.inspect_trace},
      program_(command.program) {
    if (files_.inspect.empty()) return;
    std::vector<std::string> pictures;
    for (const MemoryFile &f : command.pictures.gray)
        pictures.push_back(std::to_string(f.memory) + ":" + f.path);
    inspector_ = std::make_unique<Inspector>(files_.inspect, program_, pictures);
}

bool RunOutputs::read_inputs(std::string &error, int &status) {
    return !inspector_ || inspector_->expect(expected_, error, status);
}

bool RunOutputs::open(std::string &error) {
    std::string why;
    if (files_.trace.empty() || trace_.open(files_.trace, why)) return true;
    error = "--trace: cannot write " + shown(files_.trace) + ": " + why;
    return false;
}

void RunOutputs::attach(Host &host) {
    const bool tracing = !files_.trace.empty();
    if (inspector_) {
        inspector_->start(host);
        watch_messages(host);
        host.set_call_observer([this, tracing, &host](const Call &call) {
            if (tracing) trace_.write(call);
            inspector_->add_call(host, call);
        });
    } else if (tracing) {
        host.set_call_observer([this](const Call &call) { trace_.write(call); });
    }
    host.set_run_end([this](Host &h) { write(h); });
}

// The inspector's page holds every line the front end's handlers write on standard error as
// the run goes (the module's problems, why the host stopped the run), and how it ended.
void RunOutputs::watch_messages(Host &host) {
    ProblemSink print = host.problem_sink();
    host.set_problem_sink([this, print](const std::string &problem) {
        if (print) print(problem);
        inspector_->add_message(problem_line(problem));
    });
    StopHandler handler = host.stop_handler();
    host.set_stop_handler({[this, tell = handler.tell](const RunStop &stop) {
                               if (tell) tell(stop);
                               stop_ = stop;
                               if (std::string line = stop_line(program_, stop); !line.empty())
                                   inspector_->add_message(line);
                           },
                           handler.end});
}

// The status the process ends with as the run ends: the host's, or the module's code as the
// process sees it.
int RunOutputs::ending_status(const Host &host) const {
    if (stop_) return exit_status_of(*stop_);
    return host.module_exit_code() < 0 ? -1 : host.module_exit_code() & 0xFF;
}

// Once the run is under way a failure is reported with what was lost, and counted: the
// process then ends with kExitOutputLost. The inspector's page goes last, so that it holds
// every message before it.
void RunOutputs::write(Host &host) {
    if (!files_.screenshot.empty() && !save_screenshot(host, files_.screenshot))
        note_lost_output("the screenshot " + shown(files_.screenshot));
    if (!files_.dump.empty() && !save_dump(host, files_.dump))
        note_lost_output("the dump " + shown(files_.dump));
    for (const MemoryFile &save : files_.gray_saves)
        if (!save_memory(host, false, save.memory, save.path))
            note_lost_output("the saved gray memory " + shown(save.path));
    for (const MemoryFile &save : files_.binary_saves)
        if (!save_memory(host, true, save.memory, save.path))
            note_lost_output("the saved binary memory " + shown(save.path));
    std::string why;
    if (!files_.trace.empty() && !trace_.commit(why)) {
        host.report("cannot write the trace " + shown(files_.trace) + ": " + why +
                    "; the trace is lost");
        note_lost_output("the trace " + shown(files_.trace));
    }
    if (inspector_) inspector_->set_status(ending_status(host));
    if (inspector_ && !inspector_->write(host, why)) {
        host.report("cannot write the inspector's page " + shown(files_.inspect) + ": " + why +
                    "; the page is lost");
        note_lost_output("the inspector's page " + shown(files_.inspect));
    }
}

bool saved_memories_present(const OutputFiles &files, const Images &images, std::string &error) {
    for (bool binary : {false, true})
        for (const MemoryFile &save : binary ? files.binary_saves : files.gray_saves) {
            if (images.is_present(binary, save.memory)) continue;
            error = std::string(binary ? "--save-binary: binary" : "--save-gray: gray") +
                    " memory " + std::to_string(save.memory) + " is not present";
            return false;
        }
    return true;
}

} // namespace tolvan
