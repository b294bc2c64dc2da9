#include "tolvan/frontends/output_plan.h"

#include <cctype>

#include "tolvan/files/output_file.h"

namespace tolvan {
namespace {

bool named_png(const std::string &path) {
    if (path.size() < 4) return false;
    std::string end = path.substr(path.size() - 4);
    for (char &c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return end == ".png";
}

bool refuse(std::string &error, int &status, int code, const std::string &message) {
    error = message;
    status = code;
    return false;
}

} // namespace

std::vector<PlannedOutput> command_outputs(const Command &command) {
    std::vector<PlannedOutput> outputs;
    auto add = [&](const std::string &path, const char *option, bool screenshot = false) {
        if (!path.empty()) outputs.push_back({path, option, screenshot});
    };
    add(command.outputs.screenshot, "--screenshot", true);
    add(command.outputs.dump, "--dump");
    add(command.outputs.trace, "--trace");
    add(command.outputs.inspect, "--inspect");
    add(command.record, "--record");
    return outputs;
}

bool check_outputs(const std::vector<PlannedOutput> &outputs, std::string &error, int &status) {
    std::vector<OutputTarget> targets;
    for (const PlannedOutput &o : outputs) {
        OutputTarget target;
        std::string why;
        if (!find_output(o.path, target, why))
            return refuse(error, status, kExitCannotCreate,
                          o.asked_by + ": cannot write " + o.path + ": " + why);
        if (o.screenshot && target.kind == OutputTarget::File && !named_png(o.path))
            return refuse(error, status, kExitBadUsage,
                          o.asked_by + ": " + o.path +
                              " does not end in .png; a screenshot is written as PNG");
        for (size_t i = 0; i < targets.size(); ++i)
            if (target.same_file(targets[i]))
                return refuse(error, status, kExitBadUsage,
                              outputs[i].asked_by + " and " + o.asked_by + " both write " + o.path +
                                  ": one would replace the other");
        targets.push_back(target);
    }
    return true;
}

} // namespace tolvan
