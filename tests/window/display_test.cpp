// The window on a laptop's screen (1366 × 768, no window manager): it opens wholly on the
// screen at the largest scale that fits, a --scale too large for it is cut and said so, and
// the first report the module takes is where the mouse is.
#include "tests/support/case_names.h"
#include "tests/window/window_run.h"

namespace {

using namespace window_run;

constexpr int kScreenWidth = 1366, kScreenHeight = 768;

class LaptopScreen : public WindowRun {
protected:
    LaptopScreen() : WindowRun("1366x768x24") {}

    void close_and_expect_status_0() {
        ASSERT_TRUE(xsession::send_close_request(x.display, std::stoul(window)));
        ASSERT_EQ(zenthrak.wait(10s), 0) << slurp(folder / "err.txt");
    }

    // Where the first report the module took had the pointer (the recording's first line).
    tolvan::PointerReport first_report() {
        std::vector<tolvan::ScriptStep> steps;
        std::string error;
        EXPECT_TRUE(tolvan::load_script((folder / "record.script").string(), steps, error))
            << error;
        for (const tolvan::ScriptStep &s : steps) {
            if (s.kind == tolvan::ScriptStep::Idle) return {}; // at the start position
            if (s.kind == tolvan::ScriptStep::Report) return s.report;
        }
        return {-1, -1, KEY_NONE};
    }
};

struct ScaleCase {
    const char *name;
    std::vector<std::string> options;
    const char *message; // on standard error
};
PRINT_BY_NAME(ScaleCase)

class WindowOnALaptop : public LaptopScreen, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(WindowOnALaptop, OpensWhollyOnTheScreenAtTheScaleThatFits) {
    ASSERT_NO_FATAL_FAILURE(open_window(GetParam().options));
    const Geometry g = geometry();
    EXPECT_GE(g.x, 0);
    EXPECT_GE(g.y, 0);
    EXPECT_LE(g.x + g.width, kScreenWidth);
    EXPECT_LE(g.y + g.height, kScreenHeight);
    int width = 0, height = 0;
    tolvan::window_size_for(1, 0, width, height);
    EXPECT_EQ(g.width, width);
    EXPECT_EQ(g.height, height);
    EXPECT_EQ(scale, 1);
    ASSERT_NO_FATAL_FAILURE(close_and_expect_status_0());
    EXPECT_EQ(slurp(folder / "err.txt"), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Scales, WindowOnALaptop,
    ::testing::Values(ScaleCase{"NoneAsked", {}, ""}, ScaleCase{"OneAsked", {"--scale", "1"}, ""},
                      ScaleCase{"TwoAsked",
                                {"--scale", "2"},
                                "zenthrak: --scale 2 does not fit the display (1366 x 768 "
                                "usable): the window opens at scale 1\n"},
                      ScaleCase{"EightAsked",
                                {"--scale", "8"},
                                "zenthrak: --scale 8 does not fit the display (1366 x 768 "
                                "usable): the window opens at scale 1\n"}),
    [](const auto &info) { return std::string(info.param.name); });

// The mouse at the screen's middle, where the window opens: the first report is the screen
// pixel under it. The mouse beside the window: the pointer stays where the module's cursor
// starts until it comes in.
TEST_F(LaptopScreen, FirstReportIsWhereTheMouseIs) {
    struct Case {
        const char *name;
        int mouse_x, mouse_y;
        bool over_the_window;
    };
    const Case cases[] = {{"over the window", 700, 400, true}, {"beside it", 5, 5, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        xdotool("mousemove " + std::to_string(c.mouse_x) + " " + std::to_string(c.mouse_y));
        ASSERT_NO_FATAL_FAILURE(open_window({"--record", "record.script"}));
        const Geometry g = geometry();
        const Seen seen = view();
        ASSERT_TRUE(shows([](const Seen &s) { return s.menu(); }));
        ASSERT_NO_FATAL_FAILURE(close_and_expect_status_0());
        const tolvan::PointerReport first = first_report();
        if (c.over_the_window) {
            EXPECT_EQ(first.x, seen.layout.screen_x(c.mouse_x - g.x));
            EXPECT_EQ(first.y, seen.layout.screen_y(c.mouse_y - g.y));
        } else {
            EXPECT_EQ(first.x, 255);
            EXPECT_EQ(first.y, 239);
        }
        // Gone before the next one is looked for.
        ASSERT_TRUE(xsession::wait_until(
            [&] { return xdotool("search --onlyvisible --name '^ZENTHRAK'").empty(); }, 10s));
    }
}

// The same screen with a window manager (openbox, where it is installed), which frames the
// window and makes F11's full screen.
class LaptopWithWindowManager : public LaptopScreen {
protected:
    void SetUp() override {
        LaptopScreen::SetUp();
        if (IsSkipped()) return;
        window_manager.start({"openbox"}, x.display, folder, "/dev/null", "/dev/null");
        const bool up = xsession::wait_until(
            [&] {
                const std::string desktops = xdotool("get_num_desktops 2>/dev/null");
                return !desktops.empty() && desktops != "0";
            },
            5s);
        if (!up) GTEST_SKIP() << "no window manager here (openbox did not start)";
    }

    Child window_manager;
};

// Framed by the window manager, the window still opens wholly on the screen at scale 1.
TEST_F(LaptopWithWindowManager, WindowAndItsFrameOpenOnTheScreen) {
    ASSERT_NO_FATAL_FAILURE(open_window({"--scale", "2"}));
    const Geometry g = geometry();
    EXPECT_GE(g.x, 0);
    EXPECT_GE(g.y, 0);
    EXPECT_LE(g.x + g.width, kScreenWidth);
    EXPECT_LE(g.y + g.height, kScreenHeight);
    EXPECT_EQ(scale, 1);
    ASSERT_NO_FATAL_FAILURE(close_and_expect_status_0());
}

// F11 moves the frame within the window; the pointer stays over the screen pixel it was over,
// so a click without moving presses what the arrow was on (HELP), not what the mouse now
// lies over, and the module never sees the pointer elsewhere.
TEST_F(LaptopWithWindowManager, FullScreenKeepsThePointersPixel) {
    ASSERT_NO_FATAL_FAILURE(open_window({"--record", "record.script"}));
    point(412, 10); // HELP
    keys("F11");
    const bool full = xsession::wait_until([&] { return geometry().width == kScreenWidth; }, 3s);
    ASSERT_TRUE(full) << "F11 did not make the window full screen";
    std::this_thread::sleep_for(300ms); // the new layout shown and the pointer moved
    click(1);
    ASSERT_NO_FATAL_FAILURE(close_and_expect_status_0());
    std::vector<tolvan::PointerReport> presses = recorded_keys();
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses[0].x, 412);
    EXPECT_EQ(presses[0].y, 10);
    std::vector<tolvan::ScriptStep> steps;
    std::string error;
    ASSERT_TRUE(tolvan::load_script((folder / "record.script").string(), steps, error));
    for (const tolvan::ScriptStep &step : steps) {
        if (step.kind == tolvan::ScriptStep::Report && step.report.y != 10) {
            EXPECT_EQ(step.report.x, 255)
                << "the pointer went to " << step.report.x << ", " << step.report.y;
        }
    }
}

} // namespace
