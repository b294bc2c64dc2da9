// The operator at the window: a press lands where the arrow is, a double-click presses once,
// the arrow's tip shows what lies under it, the controls stand beside the frame without
// touching it, any window size shows the whole frame, a driver that shows nothing is
// refused, and an application at work between its polls is never made to wait.
#include <sys/wait.h>

#include "tests/support/case_names.h"
#include "tests/window/window_run.h"
#include "tolvan/frontends/exit_status.h"
#include "tolvan/frontends/shrunk_frame.h"

namespace {

using namespace window_run;

// The screen pixels a frame shows, against the screenshot of the same moment: every window
// pixel of the frame is the colour of the screen pixel it lands on, or in a frame smaller
// than the screen, of the block of screen pixels it covers.
bool frame_is(const Seen &s, const std::vector<uint8_t> &shot) {
    const tolvan::Box &f = s.layout.frame();
    const bool shrunk = s.layout.whole_scale() == 0;
    for (int wy = f.y; wy < f.y + f.h; ++wy)
        for (int wx = f.x; wx < f.x + f.w; ++wx) {
            uint8_t want[3];
            if (shrunk) {
                const int i = wx - f.x, j = wy - f.y;
                tolvan::block_colour(shot, tolvan::block_start(i, f.w, kWidth),
                                     tolvan::block_start(i + 1, f.w, kWidth),
                                     tolvan::block_start(j, f.h, kHeight),
                                     tolvan::block_start(j + 1, f.h, kHeight), want);
            } else {
                const uint8_t *p =
                    &shot[(size_t(s.layout.screen_y(wy)) * kWidth + s.layout.screen_x(wx)) * 3];
                std::copy(p, p + 3, want);
            }
            if (!std::equal(want, want + 3, s.image.at(wx, wy))) return false;
        }
    return true;
}

// The controls line as the host lays it out: gray ink, black around it.
bool controls_are_drawn(const Seen &s) {
    const tolvan::Box &c = s.layout.controls();
    const std::vector<uint8_t> ink = s.layout.controls_ink();
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            const uint8_t *p = s.image.at(c.x + x, c.y + y);
            const uint8_t want = ink[size_t(y) * c.w + x] ? 170 : 0;
            if (p[0] != want || p[1] != want || p[2] != want) return false;
        }
    return true;
}

// The parabola EXEC draws: far more green than the three dots it goes through.
bool curve_shown(const Seen &s) { return s.count(kGreen, 0, 0, kWidth - 1, kHeight - 1) > 300; }

// The arrow stands at (x, y): its white inside one and two pixels down from the tip.
bool arrow_at(const Seen &s, int x, int y) {
    return s.screen(x + 1, y + 2) == kWhite && s.screen(x + 1, y + 4) == kWhite;
}

class Operator : public WindowRun {
protected:
    // Three dots on a parabola, then EXEC: the curve and the confirmation button come up.
    void dots_then_exec() {
        point(40, 10);
        click(1); // SET DOTS
        for (auto [x_, y_] : {std::pair{100, 300}, {256, 100}, {412, 300}}) {
            point(x_, y_);
            click(1);
        }
        click(3); // three dots: entry ends
        ASSERT_TRUE(shows([](const Seen &s) { return s.menu(); }));
        point(140, 10);
        click(1); // EXEC
    }

    void close_and_expect_status_0() {
        ask_to_close();
        ASSERT_EQ(zenthrak.wait(10s), 0) << slurp(folder / "err.txt");
    }
};

// After EXEC the module shows the arrow on the confirmation button: the curve is shown with
// nobody touching the mouse, and a click without moving it presses the button.
TEST_F(Operator, ExecShowsItsCurveAndAClickWhereTheArrowIsPressesTheButton) {
    ASSERT_NO_FATAL_FAILURE(open_window({"--record", "record.script"}));
    ASSERT_NO_FATAL_FAILURE(dots_then_exec());
    ASSERT_TRUE(shows([](const Seen &s) { return s.confirmation() && curve_shown(s); }))
        << "the curve and the button are not shown after EXEC";
    pause_past_double_click();
    click(1);
    EXPECT_TRUE(shows([](const Seen &s) { return s.menu() && !curve_shown(s); }))
        << "the click did not press the confirmation button";
    ASSERT_NO_FATAL_FAILURE(close_and_expect_status_0());
    auto keys = recorded_keys();
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.back().x, 470);
    EXPECT_EQ(keys.back().y, 10);
    EXPECT_EQ(keys.back().key, KEY_EXECUTE);
}

// The button goes away at the first press and uncovers QUIT (and the arrow jumps back to
// EXEC): the second press of the double-click is no press, and the menu stays up.
TEST_F(Operator, DoubleClickOnTheConfirmationButtonLeavesTheMenuUp) {
    ASSERT_NO_FATAL_FAILURE(open_window({"--record", "record.script", "--dump", "window.pgm"}));
    ASSERT_NO_FATAL_FAILURE(dots_then_exec());
    ASSERT_TRUE(shows([](const Seen &s) { return s.confirmation(); }));
    pause_past_double_click();
    xdotool("click --repeat 2 --delay 80 1");
    ASSERT_TRUE(shows([](const Seen &s) { return s.menu(); }));
    // Once the arrow follows the pointer again, the module has taken what the second press
    // gave (a press would have quit, or started EXEC again).
    point(300, 300);
    EXPECT_TRUE(shows([](const Seen &s) { return arrow_at(s, 300, 300) && s.menu(); }));
    ASSERT_TRUE(zenthrak.running()) << "the double-click ended the program";
    ASSERT_NO_FATAL_FAILURE(close_and_expect_status_0());

    auto keys = recorded_keys();
    ASSERT_GE(keys.size(), 2u);
    EXPECT_EQ(keys[keys.size() - 2].x, 140) << "EXEC";
    EXPECT_EQ(keys.back().x, 470) << "the confirmation button, once";
    EXPECT_EQ(keys.back().y, 10);
    std::string planes = planes_of(folder / "window.pgm");
    ASSERT_EQ(planes.size(), size_t(kWidth) * kHeight);
    EXPECT_EQ(std::count_if(planes.begin(), planes.end(), [](char p) { return p & 0x40; }), 0)
        << "the curve is still there";
}

// Quick clicks farther apart than the double-click radius are presses of their own.
TEST_F(Operator, TwoQuickClicksTenPixelsApartSetTwoDots) {
    ASSERT_NO_FATAL_FAILURE(open_window({"--record", "record.script"}));
    point(40, 10);
    click(1); // SET DOTS
    ASSERT_TRUE(shows([](const Seen &s) { return !s.menu(); }));
    auto at = [&](int x_, int y_) {
        return "mousemove --window " + window + " " + std::to_string(x_ * scale + 1) + " " +
               std::to_string(y_ * scale + 1);
    };
    xdotool(at(200, 200) + " click 1 " + at(210, 200) + " click 1");
    EXPECT_TRUE(shows([](const Seen &s) {
        return s.screen(200, 200) == kGreen && s.screen(210, 200) == kGreen;
    })) << "the second click set no dot";
    ASSERT_NO_FATAL_FAILURE(close_and_expect_status_0());
    auto keys = recorded_keys();
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[1].x, 200);
    EXPECT_EQ(keys[2].x, 210);
}

// At scale 1 a dot is a single pixel: under the arrow's tip it still shows.
TEST_F(Operator, ArrowTipShowsTheDotUnderIt) {
    ASSERT_NO_FATAL_FAILURE(open_window({"--scale", "1"}));
    point(40, 10);
    click(1); // SET DOTS
    point(100, 200);
    click(1);
    EXPECT_TRUE(shows([](const Seen &s) {
        return s.screen(100, 200) == kGreen && s.screen(100, 201) == kBlack &&
               arrow_at(s, 100, 200);
    })) << "the dot under the arrow's tip is hidden";
    ASSERT_NO_FATAL_FAILURE(close_and_expect_status_0());
}

// An application that draws between its polls keeps drawing while nobody touches the window.
TEST_F(Operator, ApplicationWorkingBetweenPollsKeepsDrawingAtRest) {
    ASSERT_NO_FATAL_FAILURE(open_window({}, WORKING_APP));
    auto passes = [](const Seen &s) {
        uint32_t n = 0;
        for (int bit = 0; bit < 24; ++bit)
            if (s.screen(10 + 4 * bit, 100) == kGreen) n |= 1u << bit;
        return n;
    };
    const uint32_t first = passes(view());
    EXPECT_TRUE(shows([&](const Seen &s) { return ((passes(s) - first) & 0xFFFFFF) >= 10000; }))
        << "the application stopped at its poll";
    ASSERT_NO_FATAL_FAILURE(close_and_expect_status_0());
}

// Made smaller than the frame (and lower than it is wide), the window still shows all of it.
TEST_F(Operator, ResizedWindowShowsTheWholeFrame) {
    ASSERT_NO_FATAL_FAILURE(open_window({}));
    ASSERT_TRUE(shows([](const Seen &s) { return s.menu(); }));
    keys("F12");
    ASSERT_TRUE(xsession::wait_until([&] { return fs::exists(folder / "zenthrak-1.png"); }, 10s));
    const std::vector<uint8_t> shot = load_screenshot(folder / "zenthrak-1.png");
    ASSERT_FALSE(shot.empty());
    xdotool("windowsize " + window + " 700 500");
    EXPECT_TRUE(shows([&](const Seen &s) {
        return s.image.width == 700 && s.image.height == 500 && frame_is(s, shot) &&
               controls_are_drawn(s);
    })) << "the resized window does not show the frame";
    ASSERT_NO_FATAL_FAILURE(close_and_expect_status_0());
}

// The smallest window shows the frame at half size: a dot of one screen pixel, on an odd
// column and row that a sampling of every other pixel would skip, still shows.
TEST_F(Operator, ShrunkWindowShowsAOnePixelDot) {
    ASSERT_NO_FATAL_FAILURE(open_window({}));
    point(40, 10);
    click(1); // SET DOTS
    point(101, 201);
    click(1);
    ASSERT_TRUE(shows([](const Seen &s) { return s.screen(101, 201) == kGreen; }));
    int width = 0, height = 0;
    tolvan::smallest_window(0, width, height);
    xdotool("windowsize " + window + " " + std::to_string(width) + " " + std::to_string(height));
    EXPECT_TRUE(shows([&](const Seen &s) {
        const tolvan::Box &f = s.layout.frame();
        if (s.image.width != width || f.w != kWidth / 2) return false;
        const uint8_t *p = s.image.at(f.x + 101 / 2, f.y + 201 / 2);
        return Rgb{p[0], p[1], p[2]} == kGreen;
    })) << "the dot is not shown in the smallest window";
    ASSERT_NO_FATAL_FAILURE(close_and_expect_status_0());
}

// Closed at rest, the run ends with status 0 and writes its trace, every time: the window
// is not destroyed while SDL may still be sending it the wake-up of the close request.
TEST_F(Operator, ClosedAtRestTheRunEndsWithItsTraceEveryTime) {
    for (int run = 0; run < 5; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const fs::path trace = folder / ("trace-" + std::to_string(run) + ".jsonl");
        Child z;
        z.start({ZENTHRAK_BINARY, "--window", "--trace", trace.string()}, x.display, folder,
                "/dev/null", folder / "err.txt");
        window = xdotool("search --sync --onlyvisible --name '^ZENTHRAK'");
        ASSERT_FALSE(window.empty());
        window = window.substr(0, window.find('\n'));
        ASSERT_TRUE(shows([](const Seen &s) { return s.menu(); }));
        ASSERT_NO_FATAL_FAILURE(ask_to_close());
        ASSERT_EQ(z.wait(10s), 0) << slurp(folder / "err.txt");
        EXPECT_NE(slurp(trace).find("\"name\":\"DLL_InitSystem\""), std::string::npos);
        // Gone before the next one is looked for.
        ASSERT_TRUE(xsession::wait_until(
            [&] { return xdotool("search --onlyvisible --name '^ZENTHRAK'").empty(); }, 10s));
    }
}

// Destroyed by another X client, the window ends the run as a close does: status 0, the
// trace and the recording written, no temporary file left beside them.
TEST_F(Operator, DestroyedByAnotherClientTheRunEndsAsAClose) {
    ASSERT_NO_FATAL_FAILURE(open_window({"--record", "record.script", "--trace", "trace.jsonl"}));
    ASSERT_TRUE(shows([](const Seen &s) { return s.menu(); }));
    xdotool("windowclose " + window);
    ASSERT_EQ(zenthrak.wait(10s), 0) << slurp(folder / "err.txt");
    EXPECT_EQ(slurp(folder / "err.txt"), "");
    EXPECT_NE(slurp(folder / "trace.jsonl").find("\"name\":\"DLL_InitSystem\""),
              std::string::npos);
    EXPECT_NE(slurp(folder / "record.script").find("# the window was closed here"),
              std::string::npos);
    for (const auto &entry : fs::directory_iterator(folder))
        EXPECT_NE(entry.path().filename().string()[0], '.') << "left: " << entry.path();
}

// The controls line lies under the frame: the frame's pixels are exactly the screenshot's.
struct ControlsCase {
    const char *name;
    const char *scale, *language;
};
PRINT_BY_NAME(ControlsCase)

class ControlsLine : public Operator, public ::testing::WithParamInterface<ControlsCase> {};

TEST_P(ControlsLine, LeavesTheFramesPixelsAlone) {
    ASSERT_NO_FATAL_FAILURE(
        open_window({"--scale", GetParam().scale, "--lang", GetParam().language}));
    ASSERT_TRUE(shows([](const Seen &s) { return s.menu(); }));
    keys("F12");
    ASSERT_TRUE(xsession::wait_until([&] { return fs::exists(folder / "zenthrak-1.png"); }, 10s));
    const std::vector<uint8_t> shot = load_screenshot(folder / "zenthrak-1.png");
    ASSERT_FALSE(shot.empty());
    EXPECT_TRUE(shows([&](const Seen &s) { return frame_is(s, shot) && controls_are_drawn(s); }))
        << "the frame or its controls line are not as they should be";
    Seen s = view();
    EXPECT_EQ(s.layout.frame().w, kWidth * std::stoi(GetParam().scale));
    EXPECT_EQ(s.layout.controls().y, s.layout.frame().h) << "the line is not under the frame";
    const std::vector<uint8_t> ink = s.layout.controls_ink();
    EXPECT_GT(std::count(ink.begin(), ink.end(), 1), 500) << "the controls line is empty";
    ASSERT_NO_FATAL_FAILURE(close_and_expect_status_0());
}

INSTANTIATE_TEST_SUITE_P(Languages, ControlsLine,
                         ::testing::Values(ControlsCase{"English", "2", "en"},
                                           ControlsCase{"Japanese", "1", "ja"}),
                         [](const auto &info) { return std::string(info.param.name); });

// A video driver that shows nothing (SDL_VIDEODRIVER) is refused before anything runs.
TEST(WindowDriver, ThatShowsNothingIsRefusedAsBadUsage) {
    struct Case {
        const char *args, *driver, *message;
    };
    const Case cases[] = {
        {"--window", "dummy",
         "--window needs a display and there is none (SDL's video driver \"dummy\" shows no "
         "window); run a script with --script FILE"},
        {"--window", "offscreen",
         "--window needs a display and there is none (SDL's video driver \"offscreen\" shows no "
         "window); run a script with --script FILE"},
        {"", "dummy",
         "there is no display (SDL's video driver \"dummy\" shows no window): a script is "
         "needed (--script FILE)"},
    };
    for (const Case &c : cases) {
        std::string command = std::string("env SDL_VIDEODRIVER=") + c.driver + " " +
                              ZENTHRAK_BINARY + " " + c.args + " 2>&1 >/dev/null";
        std::string errors;
        FILE *p = popen(command.c_str(), "r");
        ASSERT_NE(p, nullptr);
        char buffer[256];
        while (fgets(buffer, sizeof buffer, p)) errors += buffer;
        const int s = pclose(p);
        EXPECT_EQ(WIFEXITED(s) ? WEXITSTATUS(s) : -1, tolvan::kExitBadUsage) << c.driver;
        EXPECT_EQ(errors, std::string("zenthrak: ") + c.message +
                              "\nTry 'zenthrak --help' for the options.\n")
            << c.driver;
    }
}

} // namespace
