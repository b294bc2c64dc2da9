// The real window under a private Xvfb server, driven with xdotool as a person would: the
// run must end with the right status and frame, and what was recorded must play back
// headless to the same frame.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include "tolvan/frontends/script_player.h"
#include "tests/support/x_session.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using xsession::Child;
using xsession::Xvfb;
constexpr int kWidth = 512, kHeight = 480;

std::string slurp(const fs::path &file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The planes of a binary PGM dump (empty when it is not one of ours).
std::string planes_of(const fs::path &file) {
    std::string text = slurp(file);
    std::string header = "P5\n512 480\n255\n";
    if (text.compare(0, header.size(), header) != 0) return {};
    return text.substr(header.size());
}

class WindowRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (x.display.empty()) GTEST_SKIP() << "Xvfb did not start";
        folder = fs::path(WINDOW_OUT) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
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

    // Starts the window and waits until it is mapped.
    void open_window(std::vector<std::string> options) {
        options.insert(options.begin(), {ZENTHRAK_BINARY, "--window"});
        zenthrak.start(options, x.display, folder, folder / "out.txt", folder / "err.txt");
        window = xdotool("search --sync --onlyvisible --name '^ZENTHRAK'");
        ASSERT_FALSE(window.empty()) << "no window appeared on " << x.display << ": " << slurp(folder / "err.txt");
        window = window.substr(0, window.find('\n'));
    }

    // The pointer to a screen pixel, through the window's scale.
    void point(int x_, int y_, int scale = 2) {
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

    // What the window manager's close button sends.
    void ask_to_close() { ASSERT_TRUE(xsession::send_close_request(x.display, std::stoul(window))); }

    // The recorded script played headless: its exit status, its dump in replay.pgm.
    int replay() {
        Child player;
        player.start({ZENTHRAK_BINARY, "--script", (folder / "record.script").string(), "--dump",
                      (folder / "replay.pgm").string()},
                     "", folder, "/dev/null", folder / "replay-err.txt");
        return player.wait(30s);
    }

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
    fs::path folder;
    Child zenthrak;
    std::string window;
};

struct Press {
    int x, y, key;
};

// Menu, dot entry with the mouse and the keys, a screenshot, EXEC and its confirmation, QUIT.
TEST_F(WindowRun, OperatorSessionEndsOnTheFrameItsRecordingReplays) {
    ASSERT_NO_FATAL_FAILURE(open_window({"--record", "record.script", "--dump", "window.pgm"}));
    point(200, 200);
    point(300, 300);
    point(40, 10);
    click(1);                            // SET DOTS
    point(100, 200);
    click(1);
    point(200, 100);
    click(1);
    point(300, 200);
    keys("Right Right shift+Right");     // to (312, 200)
    keys("Return");                      // the third dot, from the keyboard
    keys("F12");
    click(3);                            // three dots: entry ends
    point(140, 10);
    click(1);                            // EXEC
    point(470, 10);
    click(1);                            // the confirmation button (QUIT while EXEC is quick)
    if (zenthrak.wait(1500ms) == -1) click(1); // QUIT
    ASSERT_EQ(zenthrak.wait(10s), 0) << slurp(folder / "err.txt");

    // Each press arrived where it was made, through the scale and the arrow keys.
    const Press expected[] = {{40, 10, KEY_EXECUTE},   {100, 200, KEY_EXECUTE},
                              {200, 100, KEY_EXECUTE}, {312, 200, KEY_EXECUTE},
                              {312, 200, KEY_CANCEL},  {140, 10, KEY_EXECUTE},
                              {470, 10, KEY_EXECUTE}};
    auto keys = recorded_keys();
    ASSERT_GE(keys.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(keys[i].x, expected[i].x) << "press " << i;
        EXPECT_EQ(keys[i].y, expected[i].y) << "press " << i;
        EXPECT_EQ(keys[i].key, expected[i].key) << "press " << i;
    }

    // F12 said where it wrote the screenshot; it shows the three dots in green.
    fs::path shot = folder / "zenthrak-1.png";
    EXPECT_NE(slurp(folder / "out.txt").find("screenshot written to " + shot.string()),
              std::string::npos);
    int w = 0, h = 0, n = 0;
    unsigned char *rgb = stbi_load(shot.c_str(), &w, &h, &n, 3);
    ASSERT_NE(rgb, nullptr);
    ASSERT_EQ(w * 1000 + h, kWidth * 1000 + kHeight);
    auto at = [&](int px, int py) { return rgb + (py * kWidth + px) * 3; };
    for (const Press &dot : {expected[1], expected[2]}) {
        const unsigned char *p = at(dot.x, dot.y);
        EXPECT_TRUE(p[0] == 0 && p[1] > 200 && p[2] < 100)
            << "no green dot at " << dot.x << "," << dot.y;
    }
    // The third dot lies under the cursor's black tip: the cursor followed the keys.
    const unsigned char *tip = at(expected[3].x, expected[3].y);
    EXPECT_TRUE(tip[0] == 0 && tip[1] == 0 && tip[2] == 0) << "the cursor is not at the pointer";
    stbi_image_free(rgb);

    // The last frame: the menu again, the dots cleared away.
    std::string planes = planes_of(folder / "window.pgm");
    ASSERT_EQ(planes.size(), size_t(kWidth) * kHeight);
    int menu_text = 0, graphics = 0;
    for (int i = 0; i < kWidth * kHeight; ++i) {
        menu_text += i / kWidth < 22 && (planes[i] & 0x80);
        graphics += (planes[i] & 0x40) != 0;
    }
    EXPECT_GT(menu_text, 100);
    EXPECT_EQ(graphics, 0);

    EXPECT_EQ(replay(), 0) << slurp(folder / "replay-err.txt");
    EXPECT_TRUE(planes_of(folder / "replay.pgm") == planes) << "the replay ends on another frame";
}

// Closing the window while a message box waits: status 0, every file asked for written, the
// title saying what the box waits for; the recording replays to the same frame and then runs
// out, as the run was cut short.
TEST_F(WindowRun, ClosingTheWindowWritesEverythingAskedFor) {
    ASSERT_NO_FATAL_FAILURE(open_window({"--scale", "1", "--record", "record.script", "--dump",
                                         "window.pgm", "--screenshot", "window.png", "--trace",
                                         "trace.jsonl"}));
    EXPECT_EQ(xdotool("getwindowname " + window), "ZENTHRAK - English");
    point(40, 10, 1);
    click(1);                            // SET DOTS
    point(100, 200, 1);
    click(1);
    keys("Escape");                      // one dot is too few: the message box waits
    std::string title;
    for (int i = 0; i < 50 && title.find("waiting") == std::string::npos; ++i) {
        std::this_thread::sleep_for(50ms);
        title = xdotool("getwindowname " + window);
    }
    EXPECT_EQ(title, "ZENTHRAK - English - waiting for a key (click, Enter or Esc)");
    ask_to_close();
    ASSERT_EQ(zenthrak.wait(10s), 0) << slurp(folder / "err.txt");

    for (const char *file : {"window.pgm", "window.png", "trace.jsonl", "record.script"})
        EXPECT_TRUE(fs::exists(folder / file)) << file;
    EXPECT_NE(slurp(folder / "trace.jsonl").find("\"name\":\"Lib_pointer\",\"args\":[100,200],\"result\":2"),
              std::string::npos) << "the cancel key is not in the trace";
    std::string planes = planes_of(folder / "window.pgm");
    ASSERT_EQ(planes.size(), size_t(kWidth) * kHeight);
    EXPECT_TRUE(planes[200 * kWidth + 100] & 0x40) << "the dot is not in the dump";
    EXPECT_TRUE(planes[200 * kWidth + 70] & 0x80) << "the message box is not in the dump";

    EXPECT_EQ(replay(), tolvan::kExitRanOut) << slurp(folder / "replay-err.txt");
    EXPECT_TRUE(planes_of(folder / "replay.pgm") == planes) << "the replay ends on another frame";
}

}  // namespace
