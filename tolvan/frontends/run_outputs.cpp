#include "tolvan/frontends/run_outputs.h"

#include "tolvan/files/file_io.h"
#include "tolvan/files/frame_files.h"
#include "tolvan/files/output_file.h"

namespace tolvan {

bool RunOutputs::open(std::string &error) {
    std::string why;
    if (files_.trace.empty() || trace_.open(files_.trace, why)) return true;
    error = "--trace: cannot write " + shown(files_.trace) + ": " + why;
    return false;
}

void RunOutputs::attach(Host &host) {
    if (!files_.trace.empty())
        host.set_call_observer([this](const Call &call) { trace_.write(call); });
    host.set_run_end([this](Host &h) { write(h); });
}

// Once the run is under way a failure is reported with what was lost, and counted: the
// process then ends with kExitOutputLost.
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
