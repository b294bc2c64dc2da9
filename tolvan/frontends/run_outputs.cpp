#include "tolvan/frontends/run_outputs.h"

#include "tolvan/files/frame_files.h"

namespace tolvan {

bool RunOutputs::open(std::string &error) {
    std::string why;
    if (files_.trace.empty() || trace_.open(files_.trace, why)) return true;
    error = "--trace: cannot write " + files_.trace + ": " + why;
    return false;
}

void RunOutputs::attach(Host &host) {
    if (!files_.trace.empty())
        host.set_call_observer([this](const Call &call) { trace_.write(call); });
    host.set_run_end([this](Host &h) { write(h); });
}

// Once the run is under way a failure is reported with what was lost; the exit status stays
// the module's.
void RunOutputs::write(Host &host) {
    if (!files_.screenshot.empty()) save_screenshot(host, files_.screenshot);
    if (!files_.dump.empty()) save_dump(host, files_.dump);
    for (const MemoryFile &save : files_.gray_saves)
        save_memory(host, false, save.memory, save.path);
    for (const MemoryFile &save : files_.binary_saves)
        save_memory(host, true, save.memory, save.path);
    std::string why;
    if (!files_.trace.empty() && !trace_.commit(why))
        host.report("cannot write the trace " + files_.trace + ": " + why + "; the trace is lost");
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
