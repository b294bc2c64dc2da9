// Running zenthrak on a script of this folder and reading what it leaves behind: the trace
// (one JSON object a line) and the raw frames (binary PGM).
#pragma once
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace e2e {

namespace fs = std::filesystem;

inline constexpr uint8_t kText = 0x80, kGraphics = 0x40;

inline std::string read_file(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::vector<std::string> read_lines(const fs::path &path) {
    std::istringstream in(read_file(path));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A raw frame as --dump and the script's dump write it.
struct Frame {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    uint8_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
    bool set(uint8_t plane, int x, int y) const { return (at(x, y) & plane) != 0; }
    int count(uint8_t plane, int x0 = 0, int y0 = 0, int x1 = 511, int y1 = 479) const {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) n += set(plane, x, y);
        return n;
    }
};

inline Frame read_pgm(const fs::path &path) {
    Frame f;
    std::string data = read_file(path);
    std::istringstream in(data);
    std::string magic;
    int maxval = 0;
    in >> magic >> f.width >> f.height >> maxval;
    EXPECT_EQ(magic, "P5") << path;
    EXPECT_EQ(maxval, 255) << path;
    const size_t start = size_t(in.tellg()) + 1; // one whitespace byte after maxval
    const size_t size = size_t(f.width) * f.height;
    EXPECT_EQ(data.size(), start + size) << path;
    if (data.size() == start + size)
        f.pixels.assign(data.begin() + start, data.end());
    else
        f.pixels.assign(size, 0);
    return f;
}

struct Outcome {
    int status = -1;
    std::string out, err;
    fs::path dir; // where the run's files went
    std::vector<std::string> trace() const { return read_lines(dir / "trace.jsonl"); }
    Frame frame(const std::string &name) const { return read_pgm(dir / name); }
};

inline std::string quoted(const std::string &s) { return "'" + s + "'"; }

// Runs zenthrak in a fresh folder of its own; `prefix` goes before the program (env ...).
inline Outcome run(const std::string &name, const std::vector<std::string> &args,
                   const std::string &prefix = "") {
    Outcome r;
    r.dir = fs::path(E2E_OUT) / name;
    fs::remove_all(r.dir);
    fs::create_directories(r.dir);
    const fs::path out = r.dir.string() + ".stdout", err = r.dir.string() + ".stderr";
    std::string command =
        "cd " + quoted(r.dir.string()) + " && " + prefix + " " + quoted(ZENTHRAK_BINARY);
    for (auto &a : args) command += " " + quoted(a);
    command += " >" + quoted(out.string()) + " 2>" + quoted(err.string());
    int raw = std::system(command.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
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
