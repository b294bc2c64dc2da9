#include "tolvan/frontends/script_player.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "tolvan/files/file_io.h"
#include "tolvan/files/frame_files.h"
#include "tolvan/files/output_file.h"
#include "tolvan/frontends/exit_status.h"
#include "tolvan/frontends/numbers.h"

namespace tolvan {
namespace {

constexpr int64_t kMaxIdle = 1'000'000'000;

// What is wrong with a snap's, dump's or save's file name, or empty: a NUL or another control
// byte would cut the name short or garble it on the way to the file system and the terminal.
std::string bad_file_name(std::string_view name) {
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F) return "the file name " + quoted(name) + " holds a control byte";
    return {};
}

// A UTF-8 byte-order mark that an editor put before the first line.
size_t byte_order_mark(std::string_view text) {
    return text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
}

// The words of one line, viewed in the script's own text. Only the first kMostWords are
// kept (no form has more); `count` is every word, so a line with too many is told apart.
constexpr size_t kMostWords = 4;
struct Words {
    std::array<std::string_view, kMostWords> w;
    size_t count = 0;
    std::string_view operator[](size_t i) const { return w[i]; }
};

// What a byte is to the reader: part of a word, a blank between words (what the C locale
// counts as space, less the line ends), a line end, or the start of a comment. A table, so
// that a byte costs one look-up.
enum ByteKind : uint8_t { kWordByte, kBlank, kLineEnd, kComment };
constexpr std::array<uint8_t, 256> kByteKinds = [] {
    std::array<uint8_t, 256> kinds{};
    for (unsigned char c : {' ', '\t', '\v', '\f'}) kinds[c] = kBlank;
    kinds['\n'] = kinds['\r'] = kLineEnd;
    kinds['#'] = kComment;
    return kinds;
}();
inline uint8_t kind_of(char c) { return kByteKinds[static_cast<unsigned char>(c)]; }

// Splits the line that starts at `at` into `words` (a '#' ends them) and returns where the
// next line starts: past LF, CR LF or a lone CR.
size_t split_line(std::string_view text, size_t at, Words &words) {
    const char *p = text.data() + at, *const end = text.data() + text.size();
    words.count = 0;
    while (p < end) {
        const uint8_t kind = kind_of(*p);
        if (kind == kBlank) {
            ++p;
        } else if (kind == kWordByte) {
            const char *start = p;
            while (++p < end && kind_of(*p) == kWordByte) {
            }
            if (words.count < kMostWords)
                words.w[words.count] = {start, static_cast<size_t>(p - start)};
            ++words.count;
        } else if (kind == kComment) {
            while (++p < end && kind_of(*p) != kLineEnd) {
            }
        } else {
            p += (*p == '\r' && p + 1 < end && p[1] == '\n') ? 2 : 1;
            break;
        }
    }
    return static_cast<size_t>(p - text.data());
}

// "'VERB' WHAT": a line's fault, named by its verb.
std::string fault_of(std::string_view verb, std::string_view what) {
    std::string fault = "'";
    fault.append(verb).append("' ").append(what);
    return fault;
}

std::string joined(std::string_view a, std::string_view b) {
    std::string both(a);
    both += ' ';
    both += b;
    return both;
}

// One line into a step; an empty `problem` means the line was good.
ScriptStep parse_line(const Words &w, std::string &problem) {
    ScriptStep step;
    const std::string_view verb = w[0];
    auto position = [&](size_t at) {
        int64_t x, y;
        if (!parse_whole_number(w[at], INT32_MIN, INT32_MAX, x, NumberBase::Decimal) ||
            !parse_whole_number(w[at + 1], INT32_MIN, INT32_MAX, y, NumberBase::Decimal)) {
            problem = fault_of(verb, "needs X and Y as whole numbers, not ") +
                      quoted(joined(w[at], w[at + 1]));
            return;
        }
        step.report.x = static_cast<int>(x);
        step.report.y = static_cast<int>(y);
    };
    if (verb == "move" || verb == "exec" || verb == "cancel") {
        step.kind = ScriptStep::Report;
        step.report.key = verb == "exec" ? KEY_EXECUTE : verb == "cancel" ? KEY_CANCEL : KEY_NONE;
        if (w.count == 3) {
            position(1);
        } else if (w.count == 1 && verb != "move") {
            step.has_position = false;
        } else {
            problem = verb == "move" ? "'move' needs X and Y"
                                     : fault_of(verb, "takes X and Y or nothing");
        }
    } else if (verb == "idle") {
        step.kind = ScriptStep::Idle;
        if (w.count != 2 || !parse_whole_number(w[1], 0, kMaxIdle, step.count, NumberBase::Decimal))
            problem = "'idle' needs a count from 0 to " + std::to_string(kMaxIdle);
    } else if (verb == "snap" || verb == "dump") {
        step.kind = verb == "snap" ? ScriptStep::Snap : ScriptStep::Dump;
        if (w.count != 2)
            problem = fault_of(verb, "needs one file name");
        else if (problem = bad_file_name(w[1]); problem.empty())
            step.file = w[1];
    } else if (verb == "save") {
        step.kind = ScriptStep::Save;
        int64_t n;
        if (w.count != 4 || (w[1] != "gray" && w[1] != "binary") ||
            !parse_whole_number(w[2], 0, kImageMemories - 1, n, NumberBase::Decimal)) {
            problem = "'save' needs gray or binary, a memory number from 0 to 15 and a file name";
        } else {
            step.binary = w[1] == "binary";
            step.memory = static_cast<int>(n);
            step.file = w[3];
            problem = bad_file_name(w[3]);
            if (problem.empty() && picture_format(step.file) == PictureFormat::None)
                problem = "'save' writes FILE.png or FILE.pgm, not " + quoted(step.file);
        }
    } else if (verb == "lang") {
        step.kind = ScriptStep::Language;
        if (w.count == 2 && (w[1] == "en" || w[1] == "ja"))
            step.language = w[1] == "ja" ? 1 : 0;
        else
            problem = "'lang' needs en or ja";
    } else {
        problem = "unknown command " + quoted(verb) +
                  " (move, exec, cancel, idle, snap, dump, save, lang)";
    }
    return step;
}

} // namespace

bool parse_script(std::string_view text, const std::string &name, std::vector<ScriptStep> &steps,
                  std::string &error) {
    // At most a step a line: one allocation, not a copy of every step at each growth.
    steps.reserve(steps.size() + static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) +
                  1);
    Words words;
    int number = 0;
    for (size_t at = byte_order_mark(text); at < text.size();) {
        ++number;
        at = split_line(text, at, words);
        if (words.count == 0) continue;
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

bool script_memories_present(const std::vector<ScriptStep> &steps, const std::string &name,
                             const Images &images, std::string &error) {
    for (const ScriptStep &s : steps)
        if (s.kind == ScriptStep::Save && !images.is_present(s.binary, s.memory)) {
            error = name + ":" + std::to_string(s.line) + ": " + (s.binary ? "binary" : "gray") +
                    " memory " + std::to_string(s.memory) + " is not present";
            return false;
        }
    return true;
}

std::vector<PlannedOutput> script_outputs(const std::vector<ScriptStep> &steps,
                                          const std::string &name) {
    std::vector<PlannedOutput> outputs;
    for (const ScriptStep &s : steps)
        if (s.kind == ScriptStep::Snap || s.kind == ScriptStep::Dump || s.kind == ScriptStep::Save)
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
        if (s.kind == ScriptStep::Save && !save_memory(host, s.binary, s.memory, s.file))
            note_lost_output(std::string("the saved ") + (s.binary ? "binary" : "gray") +
                             " memory " + shown(s.file));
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
