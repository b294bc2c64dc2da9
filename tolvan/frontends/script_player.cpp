#include "tolvan/frontends/script_player.h"

#include <algorithm>
#include <sstream>

#include "tolvan/frontends/numbers.h"
#include "tolvan/frontends/exit_status.h"
#include "tolvan/files/file_io.h"
#include "tolvan/files/frame_files.h"
#include "tolvan/files/output_file.h"

namespace tolvan {
namespace {

constexpr int64_t kMaxIdle = 1'000'000'000;

// What is wrong with a snap's or dump's file name, or empty: a NUL or another control byte
// would cut the name short or garble it on the way to the file system and the terminal.
std::string bad_file_name(const std::string &name) {
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F) return "the file name " + quoted(name) + " holds a control byte";
    return {};
}

// A UTF-8 byte-order mark that an editor put before the first line.
size_t byte_order_mark(const std::string &text) {
    return text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
}

std::vector<std::string> words_of(const std::string &line) {
    std::istringstream in(line.substr(0, line.find('#')));
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// One line into a step; an empty `problem` means the line was good.
ScriptStep parse_line(const std::vector<std::string> &w, std::string &problem) {
    ScriptStep step;
    const std::string &verb = w[0];
    auto position = [&](size_t at) {
        int64_t x, y;
        if (!parse_whole_number(w[at], INT32_MIN, INT32_MAX, x, NumberBase::Decimal) ||
            !parse_whole_number(w[at + 1], INT32_MIN, INT32_MAX, y, NumberBase::Decimal)) {
            problem = "'" + verb + "' needs X and Y as whole numbers, not " +
                      quoted(w[at] + " " + w[at + 1]);
            return;
        }
        step.report.x = static_cast<int>(x);
        step.report.y = static_cast<int>(y);
    };
    if (verb == "move" || verb == "exec" || verb == "cancel") {
        step.kind = ScriptStep::Report;
        step.report.key = verb == "exec" ? KEY_EXECUTE : verb == "cancel" ? KEY_CANCEL : KEY_NONE;
        if (w.size() == 3) {
            position(1);
        } else if (w.size() == 1 && verb != "move") {
            step.has_position = false;
        } else {
            problem =
                verb == "move" ? "'move' needs X and Y" : "'" + verb + "' takes X and Y or nothing";
        }
    } else if (verb == "idle") {
        step.kind = ScriptStep::Idle;
        if (w.size() != 2 ||
            !parse_whole_number(w[1], 0, kMaxIdle, step.count, NumberBase::Decimal))
            problem = "'idle' needs a count from 0 to " + std::to_string(kMaxIdle);
    } else if (verb == "snap" || verb == "dump") {
        step.kind = verb == "snap" ? ScriptStep::Snap : ScriptStep::Dump;
        if (w.size() != 2)
            problem = "'" + verb + "' needs one file name";
        else if (problem = bad_file_name(w[1]); problem.empty())
            step.file = w[1];
    } else if (verb == "lang") {
        step.kind = ScriptStep::Language;
        if (w.size() == 2 && (w[1] == "en" || w[1] == "ja"))
            step.language = w[1] == "ja" ? 1 : 0;
        else
            problem = "'lang' needs en or ja";
    } else {
        problem =
            "unknown command " + quoted(verb) + " (move, exec, cancel, idle, snap, dump, lang)";
    }
    return step;
}

} // namespace

bool parse_script(const std::string &text, const std::string &name, std::vector<ScriptStep> &steps,
                  std::string &error) {
    int number = 0;
    for (size_t at = byte_order_mark(text); at < text.size();) {
        ++number;
        const size_t end = std::min(text.find_first_of("\r\n", at), text.size());
        auto words = words_of(text.substr(at, end - at));
        at = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        if (words.empty()) continue;
        std::string problem;
        ScriptStep step = parse_line(words, problem);
        if (!problem.empty()) {
            error = name + ":" + std::to_string(number) + ": " + problem;
            return false;
        }
        step.line = number;
        steps.push_back(std::move(step));
    }
    return true;
}

bool load_script(const std::string &path, std::vector<ScriptStep> &steps, std::string &error,
                 int *status) {
    std::string text, why;
    const ReadFault fault = read_file(path, kMaxScriptBytes, text, why);
    if (status) *status = fault == ReadFault::Unreadable ? kExitNoInput : kExitBadData;
    switch (fault) {
    case ReadFault::Unreadable:
        error = shown(path) + ": cannot read the script: " + why;
        return false;
    case ReadFault::TooLarge:
        error = shown(path) + ": " + why + ", too long for a script";
        return false;
    case ReadFault::None: break;
    }
    return parse_script(text, shown(path), steps, error);
}

std::vector<PlannedOutput> script_outputs(const std::vector<ScriptStep> &steps,
                                          const std::string &name) {
    std::vector<PlannedOutput> outputs;
    for (const ScriptStep &s : steps)
        if (s.kind == ScriptStep::Snap || s.kind == ScriptStep::Dump)
            outputs.push_back(
                {s.file, name + ":" + std::to_string(s.line), s.kind == ScriptStep::Snap, true});
    return outputs;
}

void ScriptSource::run_events(Host &host) {
    while (at_ < steps_.size()) {
        const ScriptStep &s = steps_[at_];
        if (s.kind == ScriptStep::Report || (s.kind == ScriptStep::Idle && s.count > 0)) return;
        if (s.kind == ScriptStep::Snap && !save_screenshot(host, s.file))
            note_lost_output("the screenshot " + shown(s.file));
        if (s.kind == ScriptStep::Dump && !save_dump(host, s.file))
            note_lost_output("the dump " + shown(s.file));
        if (s.kind == ScriptStep::Language) host.set_language(s.language);
        ++at_;
    }
}

bool ScriptSource::next(Host &host, PointerReport &report) {
    if (idle_left_ > 0) {
        --idle_left_;
        report.key = KEY_NONE;
        if (idle_left_ == 0) ++at_;
        return true;
    }
    run_events(host);
    if (at_ >= steps_.size()) return false;
    const ScriptStep &s = steps_[at_];
    if (s.kind == ScriptStep::Idle) {
        idle_left_ = s.count - 1;
        report.key = KEY_NONE;
        if (idle_left_ == 0) ++at_;
        return true;
    }
    if (s.has_position) {
        report.x = s.report.x;
        report.y = s.report.y;
    }
    report.key = s.report.key;
    ++at_;
    return true;
}

void ScriptSource::finish(Host &host) { run_events(host); }

} // namespace tolvan
