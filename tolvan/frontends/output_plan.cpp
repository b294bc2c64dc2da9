/*
 * Gathers the files a command line writes and reads, and vets a list of outputs before the run.
 * Inputs are first indexed by file identity; each output is then resolved and compared, by
 * identity and not by path text, with that index and with the outputs before it. The first fault
 * ends the check with a message and an exit status, and targets are handed on only once the whole
 * list has passed.
 */
#include "tolvan/frontends/output_plan.h"
#include "tolvan/frontends/exit_status.h"

#include <sys/stat.h>

#include <cctype>
#include <unordered_map>

#include "tolvan/files/file_io.h"
#include "tolvan/files/output_file.h"

namespace tolvan {
namespace {

// Ignores case, so "shot.PNG" passes. The cast matters because tolower is undefined for negative
// values, which a plain char can hold.
bool named_png(const std::string &path) {
    if (path.size() < 4) return false;
    std::string end = path.substr(path.size() - 4);
    for (char &c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return end == ".png";
}

// The constant false lets a check end in one `return refuse(...)` with message and status both
// set.
bool refuse(std::string &error, int &status, int code, const std::string &message) {
    error = message;
    status = code;
    return false;
}

// What each input is, by the identity an output naming it would have: only regular files
// (a terminal or a FIFO may be read and written by one run).
std::unordered_map<std::string, const RunInput *>
input_identities(const std::vector<RunInput> &inputs) {
    std::unordered_map<std::string, const RunInput *> known;
    for (const RunInput &in : inputs) {
        struct stat st;
        // stat follows symbolic links, so an input given through a link is known by the file
        // behind it. An input that cannot be found is passed over here without an error.
        if (stat(in.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        OutputTarget as_output;
        as_output.exists = true;
        as_output.device = st.st_dev;
        as_output.inode = st.st_ino;
        // A file named by two inputs keeps the first entry. The pointer aims into `inputs`, which
        // must outlive the map.
        known.try_emplace(as_output.identity(), &in);
    }
    return known;
}

} // namespace

std::vector<PlannedOutput> command_outputs(const Command &command) {
    std::vector<PlannedOutput> outputs;
    // An empty path means there is nothing to write, so it yields no entry. from_script keeps its
    // default false, so these paths are not held to the working folder.
    auto add = [&](const std::string &path, const char *option, bool screenshot = false) {
        if (!path.empty()) outputs.push_back({path, option, screenshot});
    };
    add(command.outputs.screenshot, "--screenshot", true);
    add(command.outputs.dump, "--dump");
    add(command.outputs.trace, "--trace");
    add(command.outputs.inspect, "--inspect");
    add(command.record, "--record");
    for (const MemoryFile &save : command.outputs.gray_saves) add(save.path, "--save-gray");
    for (const MemoryFile &save : command.outputs.binary_saves) add(save.path, "--save-binary");
    return outputs;
}

std::vector<RunInput> command_inputs(const Command &command) {
    std::vector<RunInput> inputs;
    if (!command.script.empty()) inputs.push_back({command.script, "--script"});
    for (const MemoryFile &image : command.pictures.gray)
        inputs.push_back({image.path, "--gray-image"});
    for (const MemoryFile &image : command.pictures.binary)
        inputs.push_back({image.path, "--binary-image"});
    if (!command.inspect_dump.empty())
        inputs.push_back({command.inspect_dump, "--inspect-expected-dump"});
    if (!command.inspect_trace.empty())
        inputs.push_back({command.inspect_trace, "--inspect-expected-trace"});
    return inputs;
}

namespace {

using Identities = std::unordered_map<std::string, size_t>; // identity: the output's index

// One output: found, and neither a screenshot without .png, an input nor a clash with one
// before it (whose identities `seen` holds).
bool check_output(const std::vector<PlannedOutput> &outputs, size_t i,
                  const std::unordered_map<std::string, const RunInput *> &read, Identities &seen,
                  OutputTarget &target, std::string &error, int &status) {
    const PlannedOutput &o = outputs[i];
    std::string why;
    if (!find_output(o.path, target, why, o.from_script ? Reach::Beneath : Reach::Anywhere))
        return refuse(error, status, target.out_of_reach ? kExitBadData : kExitCannotCreate,
                      o.asked_by + ": cannot write " + shown(o.path) + ": " + why);
    // Has to follow find_output, which fills in the kind: a target that is no regular file may
    // take a screenshot under any name.
    if (o.screenshot && target.kind == OutputTarget::File && !named_png(o.path))
        return refuse(error, status, kExitBadUsage,
                      o.asked_by + ": " + shown(o.path) +
                          " does not end in .png; a screenshot is written as PNG");
    const std::string identity = target.identity();
    if (identity.empty()) return true; // /dev/null
    if (auto in = read.find(identity); in != read.end())
        return refuse(error, status, kExitBadUsage,
                      o.asked_by + " would replace " + shown(o.path) + ", which " +
                          in->second->read_by + " reads: an input is never an output");
    // try_emplace leaves an existing entry alone, so `at->second` is the earlier output's index:
    // if outputs 0 (--dump) and 1 (--trace) share an identity, the message starts "--dump and
    // --trace both write".
    if (auto [at, added] = seen.try_emplace(identity, i); !added)
        return refuse(error, status, kExitBadUsage,
                      outputs[at->second].asked_by + " and " + o.asked_by + " both write " +
                          shown(o.path) + ": one would replace the other");
    return true;
}

} // namespace

bool check_outputs(const std::vector<PlannedOutput> &outputs, std::string &error, int &status,
                   const std::vector<RunInput> &inputs) {
    const auto read = input_identities(inputs);
    Identities seen;
    // One slot per output from the start, so a refusal at index 2 can release slots 0 to 2, the
    // refused one included.
    std::vector<OutputTarget> targets(outputs.size());
    for (size_t i = 0; i < outputs.size(); ++i)
        if (!check_output(outputs, i, read, seen, targets[i], error, status)) {
            // A refused plan lets go of the devices and FIFOs it opened.
            for (size_t j = 0; j <= i; ++j) release_output(targets[j]);
            return false;
        }
    // Kept out of the loop above so that a list refused at its last output has planned nothing.
    for (OutputTarget &t : targets) plan_output(std::move(t));
    return true;
}

} // namespace tolvan
