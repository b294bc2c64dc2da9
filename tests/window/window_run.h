// The real window under a private Xvfb server, driven with xdotool as a person would, and
// looked at as the X server holds it: what the tests of this folder share.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <stb/stb_image.h>

#include "tests/support/program_run.h"
#include "tests/support/x_session.h"
#include "tolvan/frontends/script_player.h"
#include "tolvan/frontends/double_clicks.h"
#include "tolvan/frontends/window/window_layout.h"

namespace window_run {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using xsession::Child;
using xsession::WindowImage;
using xsession::Xvfb;

constexpr int kWidth = 512, kHeight = 480;

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb &) const = default;
};
constexpr Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255}, kGreen{0, 230, 64};

using program_run::read_file;
inline std::string slurp(const fs::path &file) { return read_file(file); }

// The planes of a binary PGM dump.
inline std::string planes_of(const fs::path &file) {
    const program_run::Frame frame = program_run::read_pgm(file);
    return {frame.pixels.begin(), frame.pixels.end()};
}

// A 512 × 480 RGB screenshot as the host writes it (empty when it is not one).
inline std::vector<uint8_t> load_screenshot(const fs::path &file) {
    int w = 0, h = 0, n = 0;
    unsigned char *rgb = stbi_load(file.c_str(), &w, &h, &n, 3);
    std::vector<uint8_t> pixels;
    if (rgb && w == kWidth && h == kHeight) pixels.assign(rgb, rgb + size_t(w) * h * 3);
    stbi_image_free(rgb);
    return pixels;
}

// What the window shows, read through the host's own layout of a window of its size.
struct Seen {
    WindowImage image;
    tolvan::WindowLayout layout;

    Seen(WindowImage i, int language)
        : image(std::move(i)), layout(image.width, image.height, language) {}
    bool empty() const { return image.empty(); }
    // The colour shown for a screen pixel (the middle of its block).
    Rgb screen(int x, int y) const {
        const uint8_t *p = image.at(layout.window_x(x), layout.window_y(y));
        return {p[0], p[1], p[2]};
    }
    // Screen pixels of a colour in a rectangle (corners inclusive).
    int count(Rgb colour, int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) n += screen(x, y) == colour;
        return n;
    }
    // The menu bar is up: the SET DOTS label is drawn.
    bool menu() const { return count(kWhite, 1, 1, 94, 21) > 50; }
    // EXEC's confirmation button stands alone at the top right.
    bool confirmation() const { return !menu() && count(kWhite, 431, 1, 507, 21) > 50; }
};

class WindowRun : public ::testing::Test {
protected:
    explicit WindowRun(const std::string &screen = "1280x1024x24") : x(screen) {}

    void SetUp() override {
        if (x.display.empty()) GTEST_SKIP() << "Xvfb did not start";
        viewer = std::make_unique<xsession::Viewer>(x.display);
        folder =
            fs::path(WINDOW_OUT) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(folder);
        fs::create_directories(folder);
    }

    std::string xdotool(const std::string &args) {
        std::string command = "DISPLAY=" + x.display + " timeout 10 xdotool " + args;
        std::string output;
        if (FILE *p = popen(command.c_str(), "r")) {
            char buffer[256];
            while (fgets(buffer, sizeof buffer, p)) output += buffer;
            pclose(p);
        }
        while (!output.empty() && output.back() == '\n') output.pop_back();
        return output;
    }

    // Starts the window (zenthrak, or another application linked with the host) and waits
    // until it is mapped and shows its first frame.
    void open_window(std::vector<std::string> options,
                     const std::string &program = ZENTHRAK_BINARY) {
        options.insert(options.begin(), {program, "--window"});
        for (size_t i = 0; i + 1 < options.size(); ++i)
            if (options[i] == "--lang") language = options[i + 1] == "ja" ? 1 : 0;
        zenthrak.start(options, x.display, folder, folder / "out.txt", folder / "err.txt");
        window = xdotool("search --sync --onlyvisible --name '^ZENTHRAK'");
        ASSERT_FALSE(window.empty())
            << "no window appeared on " << x.display << ": " << slurp(folder / "err.txt");
        window = window.substr(0, window.find('\n'));
        ASSERT_TRUE(shows([](const Seen &s) {
            return s.count(kBlack, 0, 0, kWidth - 1, kHeight - 1) < kWidth * kHeight;
        })) << "the window shows no frame";
        scale = view().layout.whole_scale(); // the scale it opened at
    }

    // Where the window stands on the X screen and its size.
    struct Geometry {
        int x = -1, y = -1, width = 0, height = 0;
    };
    Geometry geometry() {
        std::istringstream shell(xdotool("getwindowgeometry --shell " + window));
        Geometry g;
        for (std::string line; std::getline(shell, line);) {
            const auto equals = line.find('=');
            if (equals == std::string::npos) continue;
            const std::string name = line.substr(0, equals);
            const int value = std::stoi(line.substr(equals + 1));
            if (name == "X") g.x = value;
            if (name == "Y") g.y = value;
            if (name == "WIDTH") g.width = value;
            if (name == "HEIGHT") g.height = value;
        }
        return g;
    }

    Seen view() { return Seen(viewer->grab(std::stoul(window)), language); }
    // Waits until the window shows what `ready` looks for.
    bool shows(const std::function<bool(const Seen &)> &ready,
               std::chrono::milliseconds limit = 10s) {
        return xsession::wait_until(
            [&] {
                Seen s = view();
                return !s.empty() && ready(s);
            },
            limit);
    }

    // The pointer to a screen pixel, through the window's scale.
    void point(int x_, int y_) {
        xdotool("mousemove --window " + window + " " + std::to_string(x_ * scale + scale / 2) +
                " " + std::to_string(y_ * scale + scale / 2));
        std::this_thread::sleep_for(100ms);
    }
    void click(int button) {
        xdotool("click " + std::to_string(button));
        std::this_thread::sleep_for(150ms);
    }
    void keys(const std::string &names) {
        xdotool("key " + names);
        std::this_thread::sleep_for(150ms);
    }
    // Two presses at one place count as one while they are a double-click: before pressing
    // where the last press was, a person's pause past the double-click time. (A pause of a
    // time on purpose, not a wait for something to happen.)
    void pause_past_double_click() {
        std::this_thread::sleep_for(std::chrono::milliseconds(tolvan::kDoubleClickMs + 200));
    }

    // What the window manager's close button sends.
    void ask_to_close() {
        ASSERT_TRUE(xsession::send_close_request(x.display, std::stoul(window)));
    }

    // The recorded script played headless: its exit status, its dump in replay.pgm.
    int replay() {
        return program_run::run_program(
            ZENTHRAK_BINARY,
            {"--script", (folder / "record.script").string(), "--dump", "replay.pgm"}, folder,
            "/dev/null", folder / "replay-err.txt", "env -u DISPLAY -u WAYLAND_DISPLAY");
    }

    // The presses the recording holds, in order.
    std::vector<tolvan::PointerReport> recorded_keys() {
        std::vector<tolvan::ScriptStep> steps;
        std::string error;
        EXPECT_TRUE(tolvan::load_script((folder / "record.script").string(), steps, error))
            << error;
        std::vector<tolvan::PointerReport> keys;
        for (auto &s : steps)
            if (s.kind == tolvan::ScriptStep::Report && s.report.key != KEY_NONE)
                keys.push_back(s.report);
        return keys;
    }

    Xvfb x;
    std::unique_ptr<xsession::Viewer> viewer;
    fs::path folder;
    Child zenthrak;
    std::string window;
    int scale = 0, language = 0; // the window's scale once open
};

} // namespace window_run
