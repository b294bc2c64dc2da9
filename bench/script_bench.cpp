// The script reader: a recording-like script of 10 000 lines read into steps, against two
// baselines in the same run: a plain split of the same text into lines (each line viewed,
// nothing read), the floor of any reader; and the previous reader, which copied every line
// and split it into words through a string stream, kept here as it was to give the ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "host/service_call.h"
#include "tolvan/frontends/numbers.h"
#include "tolvan/frontends/script_player.h"

namespace {

constexpr int kLines = 10000;

// What a recording of the window holds: mostly movements, presses, rests, now and then a
// comment, a blank line or a snap.
std::string recording() {
    std::string text = "# recorded in the window; play it with: zenthrak --script FILE\n";
    for (int i = 1; i < kLines; ++i) {
        const int x = (i * 37) % 512, y = (i * 91) % 480;
        switch (i % 10) {
        case 0: text += "exec " + std::to_string(x) + " " + std::to_string(y) + "\n"; break;
        case 3: text += "idle " + std::to_string(i % 700 + 1) + "\n"; break;
        case 5: text += i % 50 == 5 ? "# F12: screenshot\n" : "\n"; break;
        case 7: text += i % 70 == 7 ? "snap shot.png\n" : "cancel\n"; break;
        default: text += "move " + std::to_string(x) + " " + std::to_string(y) + "\r\n"; break;
        }
    }
    return text;
}

const std::string &script() {
    static const std::string text = recording();
    return text;
}

// The time a line as a counter: lines "per second" of 1e-9 lines, inverted.
void per_line(benchmark::State &state) {
    state.counters["ns_per_line"] =
        benchmark::Counter(kLines * 1e-9, benchmark::Counter::kIsIterationInvariantRate |
                                              benchmark::Counter::kInvert);
}

// ---- The previous reader, as it was (the "before" of bench/README.md) ----------------------

std::vector<std::string> old_words_of(const std::string &line) {
    std::istringstream in(line.substr(0, line.find('#')));
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

tolvan::ScriptStep old_parse_line(const std::vector<std::string> &w, std::string &problem) {
    using tolvan::ScriptStep;
    ScriptStep step;
    const std::string &verb = w[0];
    auto number = [](const std::string &t, int64_t lo, int64_t hi, int64_t &v) {
        return tolvan::parse_whole_number(t, lo, hi, v, tolvan::NumberBase::Decimal);
    };
    auto position = [&](size_t at) {
        int64_t x, y;
        if (!number(w[at], INT32_MIN, INT32_MAX, x) || !number(w[at + 1], INT32_MIN, INT32_MAX, y)) {
            problem = "'" + verb + "' needs X and Y as whole numbers, not " +
                      tolvan::quoted(w[at] + " " + w[at + 1]);
            return;
        }
        step.report.x = static_cast<int>(x);
        step.report.y = static_cast<int>(y);
    };
    if (verb == "move" || verb == "exec" || verb == "cancel") {
        step.kind = ScriptStep::Report;
        step.report.key = verb == "exec" ? KEY_EXECUTE : verb == "cancel" ? KEY_CANCEL : KEY_NONE;
        if (w.size() == 3)
            position(1);
        else if (w.size() == 1 && verb != "move")
            step.has_position = false;
        else
            problem = "'" + verb + "' takes X and Y or nothing";
    } else if (verb == "idle") {
        step.kind = ScriptStep::Idle;
        if (w.size() != 2 || !number(w[1], 0, 1'000'000'000, step.count))
            problem = "'idle' needs a count";
    } else if (verb == "snap" || verb == "dump") {
        step.kind = verb == "snap" ? ScriptStep::Snap : ScriptStep::Dump;
        if (w.size() != 2)
            problem = "'" + verb + "' needs one file name";
        else
            step.file = w[1];
    } else if (verb == "lang") {
        step.kind = ScriptStep::Language;
        step.language = w.size() == 2 && w[1] == "ja";
    } else {
        problem = "unknown command " + tolvan::quoted(verb);
    }
    return step;
}

bool old_parse_script(const std::string &text, const std::string &name,
                      std::vector<tolvan::ScriptStep> &steps, std::string &error) {
    int number = 0;
    for (size_t at = 0; at < text.size();) {
        ++number;
        const size_t end = std::min(text.find_first_of("\r\n", at), text.size());
        auto words = old_words_of(text.substr(at, end - at));
        at = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        if (words.empty()) continue;
        std::string problem;
        tolvan::ScriptStep step = old_parse_line(words, problem);
        if (!problem.empty()) {
            error = name + ":" + std::to_string(number) + ": " + problem;
            return false;
        }
        step.line = number;
        steps.push_back(std::move(step));
    }
    return true;
}

// ---- The benchmarks ---------------------------------------------------------------------------

// Baseline: every line found and viewed, its first byte read, nothing more.
void BM_ScriptLineSplit(benchmark::State &state) {
    const std::string_view text = script();
    for (auto _ : state) {
        size_t lines = 0, firsts = 0;
        for (size_t at = 0; at < text.size();) {
            size_t end = text.find_first_of("\r\n", at);
            if (end == std::string_view::npos) end = text.size();
            firsts += static_cast<unsigned char>(text[at]);
            ++lines;
            at = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        }
        benchmark::DoNotOptimize(lines);
        benchmark::DoNotOptimize(firsts);
    }
    per_line(state);
}
BENCHMARK(BM_ScriptLineSplit);

void BM_ScriptPreviousReader(benchmark::State &state) {
    for (auto _ : state) {
        std::vector<tolvan::ScriptStep> steps;
        std::string error;
        if (!old_parse_script(script(), "bench", steps, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(steps.data());
    }
    per_line(state);
}
BENCHMARK(BM_ScriptPreviousReader);

void BM_ScriptReader(benchmark::State &state) {
    for (auto _ : state) {
        std::vector<tolvan::ScriptStep> steps;
        std::string error;
        if (!tolvan::parse_script(script(), "bench", steps, error))
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(steps.data());
    }
    per_line(state);
}
BENCHMARK(BM_ScriptReader);

} // namespace

BENCHMARK_MAIN();
