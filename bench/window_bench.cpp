// The window as the X server sees it: what it costs resting at the menu (processor time,
// wake-ups, trace lines), and the time from a pointer movement to the presented frame that
// shows the moved cursor. Runs zenthrak on a private Xvfb (the one built beside this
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

long lines_in(const std::string &file) {
    std::ifstream in(file);
    long n = 0;
    for (std::string line; std::getline(in, line);) ++n;
    return n;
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

// One X server and one window at the menu, shared by every benchmark of the run.
struct Session {
    xsession::Xvfb x;
    xsession::Child zenthrak;
    Display *display = nullptr;
    Window window = 0;
    std::string error;
    std::string trace = (std::filesystem::temp_directory_path() /
                         ("window_bench." + std::to_string(getpid()) + ".jsonl")).string();

    Session() {
        if (x.display.empty()) {
            error = "Xvfb did not start";
            return;
        }
        zenthrak.start({program(), "--window", "--scale", std::to_string(kScale), "--trace",
                        trace},
                       x.display, {}, "/dev/null", "/dev/null");
        display = XOpenDisplay(x.display.c_str());
        for (int i = 0; display && !window && i < 200; ++i) {
            std::this_thread::sleep_for(50ms);
            window = find_window(display, DefaultRootWindow(display));
        }
        if (!window) error = "the window did not appear";
        std::this_thread::sleep_for(1s); // let it settle at the menu
    }
    ~Session() {
        if (window) xsession::send_close_request(x.display, window);
        zenthrak.wait(5s);
        if (display) XCloseDisplay(display);
        std::error_code ec;
        std::filesystem::remove(trace, ec);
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
};

std::unique_ptr<Session> g_session; // started by the first benchmark, ended after the last

Session &session() {
    if (!g_session) g_session = std::make_unique<Session>();
    return *g_session;
}

void BM_WindowRestingAtTheMenu(benchmark::State &state) {
    Session &s = session();
    if (!s.error.empty()) return state.SkipWithError(s.error.c_str());
    double used = 0, server = 0;
    long woken = 0, traced = 0;
    for (auto _ : state) {
        double before = cpu_seconds(s.zenthrak.pid), server_before = cpu_seconds(s.x.server.pid);
        long wake_ups_before = wake_ups(s.zenthrak.pid), lines_before = lines_in(s.trace);
        std::this_thread::sleep_for(10s);
        used = cpu_seconds(s.zenthrak.pid) - before;
        server = cpu_seconds(s.x.server.pid) - server_before;
        woken = wake_ups(s.zenthrak.pid) - wake_ups_before;
        traced = lines_in(s.trace) - lines_before;
        state.SetIterationTime(10);
    }
    state.counters["cpu_percent"] = used / 10 * 100;
    state.counters["xvfb_cpu_percent"] = server / 10 * 100;
    state.counters["wake_ups_per_s"] = double(woken) / 10;
    state.counters["trace_lines_per_s"] = double(traced) / 10;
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
BENCHMARK(BM_PointerMoveToPresentedFrame)->Iterations(100)->UseManualTime()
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
BENCHMARK(BM_BaselineOneXRoundTrip)->Iterations(100)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_session.reset();
    return 0;
}
