// A private X server and the programs run on it, for the window's tests and benchmark.
// Kept free of Xlib's headers: their macros (None, Status ...) clash with the host's names.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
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

// Xvfb on the first free display number, which the server picks and reports, with one
// screen of `screen` (WIDTHxHEIGHTxDEPTH).
struct Xvfb {
    Child server;
    std::string display; // ":N", empty when the server did not start
    explicit Xvfb(const std::string &screen = "1280x1024x24");
};

// Sends a window the close request a window manager sends for its close button.
bool send_close_request(const std::string &display, unsigned long window);

// What a window shows: its pixels as RGB, row by row (empty when it could not be read).
struct WindowImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    bool empty() const { return rgb.empty(); }
    const uint8_t *at(int x, int y) const { return &rgb[(size_t(y) * width + x) * 3]; }
};

// One connection to an X server for looking at windows.
class Viewer {
public:
    explicit Viewer(const std::string &display);
    ~Viewer();
    Viewer(const Viewer &) = delete;
    Viewer &operator=(const Viewer &) = delete;
    WindowImage grab(unsigned long window);

private:
    void *display_ = nullptr; // the Display, whose header stays out of this one
};

// Checks `ready` every 20 ms until it holds or `limit` has passed: whether it held.
bool wait_until(const std::function<bool()> &ready, std::chrono::milliseconds limit);

} // namespace xsession
