// A private X server and the programs run on it, for the window's tests and benchmark.
// Kept free of Xlib's headers: their macros (None, Status ...) clash with the host's names.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace xsession {

// A child process; asked to end (then killed) when still running at the end of the scope.
struct Child {
    pid_t pid = -1;
    int status = -1;

    // argv[0] is the program, found on PATH; DISPLAY is set when `display` is not empty;
    // output and errors go to the files named (when not empty); keep_fd stays open.
    void start(const std::vector<std::string> &argv, const std::string &display,
               const std::filesystem::path &folder = {}, const std::filesystem::path &out = {},
               const std::filesystem::path &err = {}, int keep_fd = -1);
    bool running();
    // The exit status (128 + signal when killed), or -1 when it did not end in time.
    int wait(std::chrono::milliseconds limit);
    ~Child();
};

// Xvfb on the first free display number, which the server picks and reports.
struct Xvfb {
    Child server;
    std::string display; // ":N", empty when the server did not start
    Xvfb();
};

// Sends a window the close request a window manager sends for its close button.
bool send_close_request(const std::string &display, unsigned long window);

}  // namespace xsession
