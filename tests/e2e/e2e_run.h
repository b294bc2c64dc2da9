// Running zenthrak on a script of this folder and reading what it leaves behind: the trace
// (one JSON object a line) and the raw frames (binary PGM).
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/program_run.h"

namespace e2e {

namespace fs = std::filesystem;

inline constexpr uint8_t kText = 0x80, kGraphics = 0x40;

using program_run::Frame;
using program_run::quoted;
using program_run::read_file;
using program_run::read_lines;
using program_run::read_pgm;

struct Outcome {
    int status = -1;
    std::string out, err;
    fs::path dir; // where the run's files went
    std::vector<std::string> trace() const { return read_lines(dir / "trace.jsonl"); }
    Frame frame(const std::string &name) const { return read_pgm(dir / name); }
};

// Runs zenthrak in a fresh folder of its own; `prefix` goes before the program (env ...).
inline Outcome run(const std::string &name, const std::vector<std::string> &args,
                   const std::string &prefix = "") {
    Outcome r;
    r.dir = fs::path(E2E_OUT) / name;
    fs::remove_all(r.dir);
    fs::create_directories(r.dir);
    const fs::path out = r.dir.string() + ".stdout", err = r.dir.string() + ".stderr";
    r.status = program_run::run_program(ZENTHRAK_BINARY, args, r.dir, out, err, prefix);
    r.out = read_file(out);
    r.err = read_file(err);
    return r;
}

inline std::string script(const std::string &name) { return std::string(E2E_DIR) + "/" + name; }

// A run of a script with every output asked for.
inline Outcome play(const std::string &name, const std::string &script_name,
                    std::vector<std::string> extra = {}, const std::string &prefix = "") {
    std::vector<std::string> args = {"--script", script(script_name), "--trace",      "trace.jsonl",
                                     "--dump",   "final.pgm",         "--screenshot", "final.png"};
    args.insert(args.end(), extra.begin(), extra.end());
    return run(name, args, prefix);
}

// The text between `from` and the next `to` in a line, or empty.
inline std::string between(const std::string &line, const std::string &from,
                           const std::string &to) {
    size_t a = line.find(from);
    if (a == std::string::npos) return {};
    a += from.size();
    size_t b = line.find(to, a);
    return b == std::string::npos ? std::string() : line.substr(a, b - a);
}

// "init DLL_Initialize2", "user 157", ... for each trace line.
inline std::vector<std::string> summary(const std::vector<std::string> &lines) {
    std::vector<std::string> out;
    for (auto &line : lines) {
        std::string code = between(line, "\"code\":", ",");
        out.push_back(between(line, "\"entry\":\"", "\"") + " " +
                      (code.empty() ? between(line, "\"name\":\"", "\"") : code));
    }
    return out;
}

// The JSON text of each argument list of one code, as written.
inline std::vector<std::string> args_of(const std::vector<std::string> &lines, int code) {
    std::vector<std::string> out;
    const std::string key = "\"code\":" + std::to_string(code) + ",";
    for (auto &line : lines)
        if (line.find(key) != std::string::npos)
            out.push_back(between(line, "\"args\":[", "],\"result\""));
    return out;
}

} // namespace e2e
