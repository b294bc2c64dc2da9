// The window's options refused before anything opens: a clear message and its exit status.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

// The status stays -1 if the command could not be started, which matches no expected status.
struct Outcome {
    int status = -1;
    std::string errors;
};

// Runs zenthrak with `args` and no display at all; what it wrote to standard error.
Outcome run_without_display(const std::string &args) {
    // The order of the redirections matters: standard error is first pointed at the pipe, then
    // standard output alone is dropped. The other way round, both would be lost.
    std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
                          std::string(ZENTHRAK_BINARY) + " " + args + " 2>&1 >/dev/null";
    Outcome o;
    FILE *p = popen(command.c_str(), "r");
    if (!p) return o;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, p)) o.errors += buffer;
    // pclose waits for the command and returns its wait status; one ended by a signal has no exit
    // code and is reported as -1.
    int s = pclose(p);
    o.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
    return o;
}

// A case without a status of its own expects 64.
struct Case {
    const char *args;
    const char *message; // the first line of standard error
    int status = 64;     // bad usage
};

const char *const kScaleRange = "--scale must be a whole number from 1 to 8";

// There is no display in these runs, yet a bad --scale is expected to be reported ahead of that.
TEST(WindowOptions, RefusedWithAMessageAndAStatus) {
    const Case cases[] = {
        {"--window --scale 0", kScaleRange},
        {"--window --scale -1", kScaleRange},
        {"--window --scale 1000", kScaleRange},
        {"--window --scale=2x", kScaleRange},
        {"--window --scale", "--scale needs a value"},
        {"--window --record no-such-folder/r.script",
         "--record: cannot write no-such-folder/r.script: No such file or directory", 73},
        {"--script x.script --record r.script",
         "--record writes what is done in the window; a script run has nothing to record"},
#if ZENTHRAK_HAS_WINDOW
        {"--window", "--window needs a display and there is none (DISPLAY is not set); "
                     "run a script with --script FILE"},
        {"", "there is no display: a script is needed (--script FILE)"},
#else
        {"--window", "this build has no window; run a script with --script FILE"},
#endif
    };
    for (const Case &c : cases) {
        Outcome o = run_without_display(c.args);
        EXPECT_EQ(o.status, c.status) << c.args;
        std::string first = o.errors.substr(0, o.errors.find('\n'));
        // rfind at position 0 tests for a prefix, so the line may go on after the message.
        EXPECT_EQ(first.rfind(std::string("zenthrak: ") + c.message, 0), 0u)
            << c.args << ": " << o.errors;
    }
}

} // namespace
