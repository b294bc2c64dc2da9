// Running a program of the build and reading what it leaves behind: its status, standard
// output and error, text files and raw frames (binary PGM). The e2e and the window tests
// share these.
#pragma once
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace program_run {

namespace fs = std::filesystem;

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

// A raw frame as --dump and a script's dump write it.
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

// The frame of a dump; a file that is not one fails the test (its pixels then all 0).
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
    const size_t size = size_t(std::max(f.width, 0)) * size_t(std::max(f.height, 0));
    EXPECT_EQ(data.size(), start + size) << path;
    if (data.size() == start + size)
        f.pixels.assign(data.begin() + start, data.end());
    else
        f.pixels.assign(size, 0);
    return f;
}

inline std::string quoted(const std::string &s) { return "'" + s + "'"; }

// Runs `program` with `args` in the folder `dir` (which must be there), its standard output
// and error into `out` and `err`; `prefix` goes before the program (env ...). Its status, or
// -1 when a signal ended it.
inline int run_program(const std::string &program, const std::vector<std::string> &args,
                       const fs::path &dir, const fs::path &out, const fs::path &err,
                       const std::string &prefix = "") {
    std::string command = "cd " + quoted(dir.string()) + " && " + prefix + " " + quoted(program);
    for (auto &a : args) command += " " + quoted(a);
    command += " >" + quoted(out.string()) + " 2>" + quoted(err.string());
    int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

} // namespace program_run
