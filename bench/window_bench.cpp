// The window as the X server sees it: what it costs resting at the menu (processor time,
// wake-ups, the reports its trace shows), and the time from a pointer movement to the presented
// frame that shows the moved cursor. Runs zenthrak on a private Xvfb (the one built beside this
// benchmark, or the program $ZENTHRAK names, to measure another build the same way); the
// baseline is the X round trip the measurement itself needs to look at the window (one 1 × 1
// image read).
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/x_session.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kScale = 2;
constexpr double kFrameMs = 1000.0 / 60;

// Processor seconds (user and system, all threads) a process has used so far.
double cpu_seconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    auto close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string f;
    long utime = 0, stime = 0;
    for (int i = 3; fields >> f; ++i) {
        if (i == 14) utime = std::stol(f);
        if (i == 15) {
            stime = std::stol(f);
            break;
        }
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// Voluntary context switches of every thread of a process so far: each is a sleep begun,
// so the count grows by one for every wake-up.
long wake_ups(pid_t pid) {
    long total = 0;
    std::error_code ec;
    for (const auto &task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream in(task.path() / "status");
        for (std::string line; std::getline(in, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                total += std::stol(line.substr(line.find(':') + 1));
    }
    return total;
}

// The pointer reports (trace lines of user service 1006) a trace holds between the report
// whose arguments are `from` and the next one whose arguments are `to`; -1 without them.
long reports_between(const std::string &trace, const std::string &from, const std::string &to) {
    std::ifstream in(trace);
    long n = 0;
    bool counting = false;
    for (std::string line; std::getline(in, line);) {
        if (line.find("\"code\":1006") == std::string::npos) continue;
        if (!counting) {
            counting = line.find("\"args\":" + from) != std::string::npos;
        } else {
            if (line.find("\"args\":" + to) != std::string::npos) return n;
            ++n;
        }
    }
    return -1;
}

const char *program() {
    const char *chosen = std::getenv("ZENTHRAK");
    return chosen && *chosen ? chosen : ZENTHRAK_BINARY;
}

Window find_window(Display *d, Window parent) {
    Window root, up, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(d, parent, &root, &up, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        char *name = nullptr;
        if (XFetchName(d, children[i], &name) && name) {
            if (std::strncmp(name, "ZENTHRAK", 8) == 0) found = children[i];
            XFree(name);
        }
        if (!found) found = find_window(d, children[i]);
    }
    if (children) XFree(children);
    return found;
}

// One X server and one window at the menu; with `trace`, the run's trace written there.
struct Session {
    xsession::Xvfb x;
    xsession::Child zenthrak;
    Display *display = nullptr;
    Window window = 0;
    std::string error;

    explicit Session(const std::string &trace = {}) {
        if (x.display.empty()) {
            error = "Xvfb did not start";
            return;
        }
        std::vector<std::string> args = {program(), "--window", "--scale", std::to_string(kScale)};
        if (!trace.empty()) args.insert(args.end(), {"--trace", trace});
        zenthrak.start(args, x.display, {}, "/dev/null", "/dev/null");
        display = XOpenDisplay(x.display.c_str());
        for (int i = 0; display && !window && i < 200; ++i) {
            std::this_thread::sleep_for(50ms);
            window = find_window(display, DefaultRootWindow(display));
        }
        if (!window) error = "the window did not appear";
        std::this_thread::sleep_for(1s); // let it settle at the menu
    }
    ~Session() {
        close();
        if (display) XCloseDisplay(display);
    }
    // Asks the window to close, as its close button does: the run's exit status.
    int close() {
        if (window) xsession::send_close_request(x.display, window);
        window = 0;
        return zenthrak.wait(5s);
    }

    unsigned long pixel(int x_, int y_) {
        XImage *image = XGetImage(display, window, x_, y_, 1, 1, AllPlanes, ZPixmap);
        if (!image) return 0;
        unsigned long p = XGetPixel(image, 0, 0) & 0xFFFFFF;
        XDestroyImage(image);
        return p;
    }
    // The cursor's first white pixel (one right, two down from its tip), in the window.
    bool cursor_shown_at(int x_, int y_) {
        return pixel((x_ + 1) * kScale, (y_ + 2) * kScale) == 0xFFFFFF;
    }
    void move_pointer(int x_, int y_) {
        XWarpPointer(display, 0, window, 0, 0, 0, 0, x_ * kScale + kScale / 2,
                     y_ * kScale + kScale / 2);
        XFlush(display);
    }
    // The pointer to (x, y), until the window shows the cursor there.
    bool point_and_see(int x_, int y_) {
        move_pointer(x_, y_);
        auto start = Clock::now();
        while (!cursor_shown_at(x_, y_))
            if (Clock::now() - start > 1s) return false;
        return true;
    }
};

// The latency's session, started by the first benchmark that needs it, ended after the last.
std::unique_ptr<Session> g_session;

Session &session() {
    if (!g_session) g_session = std::make_unique<Session>();
    return *g_session;
}

// Ten seconds at rest between two movements of the pointer, which mark the rest in the trace;
// the trace is read once the run has ended and written it whole.
void BM_WindowRestingAtTheMenu(benchmark::State &state) {
    namespace fs = std::filesystem;
    const fs::path folder =
        fs::temp_directory_path() / ("window_bench." + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::string trace = (folder / "trace.jsonl").string();
    double used = 0, server = 0;
    long woken = 0;
    int status = -1;
    for (auto _ : state) {
        Session s(trace);
        if (!s.error.empty()) return state.SkipWithError(s.error.c_str());
        if (!s.point_and_see(10, 300)) return state.SkipWithError("the cursor never moved");
        double before = cpu_seconds(s.zenthrak.pid), server_before = cpu_seconds(s.x.server.pid);
        long wake_ups_before = wake_ups(s.zenthrak.pid);
        std::this_thread::sleep_for(10s);
        used = cpu_seconds(s.zenthrak.pid) - before;
        server = cpu_seconds(s.x.server.pid) - server_before;
        woken = wake_ups(s.zenthrak.pid) - wake_ups_before;
        if (!s.point_and_see(20, 300)) return state.SkipWithError("the cursor never moved");
        status = s.close();
        state.SetIterationTime(10);
    }
    const long reports = reports_between(trace, "[10,300]", "[20,300]");
    std::error_code ec;
    fs::remove_all(folder, ec);
    if (reports < 0) {
        const std::string why = "the run ended with status " + std::to_string(status) +
                                " and a trace that does not show the rest";
        return state.SkipWithError(why.c_str());
    }
    state.counters["cpu_percent"] = used / 10 * 100;
    state.counters["xvfb_cpu_percent"] = server / 10 * 100;
    state.counters["wake_ups_per_s"] = double(woken) / 10;
    state.counters["reports_at_rest"] = double(reports);
}
BENCHMARK(BM_WindowRestingAtTheMenu)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// A movement of the pointer after a rest, until the X server holds the frame with the
// cursor at its new place.
void BM_PointerMoveToPresentedFrame(benchmark::State &state) {
    Session &s = session();
    if (!s.error.empty()) return state.SkipWithError(s.error.c_str());
    const int places[2][2] = {{200, 300}, {300, 350}};
    int at = 0;
    double worst = 0;
    for (auto _ : state) {
        at ^= 1;
        std::this_thread::sleep_for(60ms);
        auto start = Clock::now();
        s.move_pointer(places[at][0], places[at][1]);
        while (!s.cursor_shown_at(places[at][0], places[at][1]))
            if (Clock::now() - start > 1s) return state.SkipWithError("the cursor never moved");
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        worst = std::max(worst, ms);
        state.SetIterationTime(ms / 1000);
    }
    state.counters["worst_ms"] = worst;
    state.counters["frame_ms"] = kFrameMs;
}
BENCHMARK(BM_PointerMoveToPresentedFrame)
    ->Iterations(100)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Baseline: one look at the window, the floor under the latency measured above.
void BM_BaselineOneXRoundTrip(benchmark::State &state) {
    Session &s = session();
    if (!s.error.empty()) return state.SkipWithError(s.error.c_str());
    for (auto _ : state) {
        auto start = Clock::now();
        benchmark::DoNotOptimize(s.cursor_shown_at(10, 300));
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}
BENCHMARK(BM_BaselineOneXRoundTrip)
    ->Iterations(100)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_session.reset();
    return 0;
}
