// The real window under a private Xvfb server, driven with xdotool as a person would: the
// run must end with the right status and frame, and what was recorded must play back
// headless to the same frame.
#include "tests/window/window_run.h"
#include "tolvan/frontends/exit_status.h"

namespace {

using namespace window_run;

struct Press {
    int x, y, key;
};

// Menu, dot entry with the mouse and the keys, a screenshot, EXEC and its confirmation, QUIT.
TEST_F(WindowRun, OperatorSessionEndsOnTheFrameItsRecordingReplays) {
    ASSERT_NO_FATAL_FAILURE(open_window({"--record", "record.script", "--dump", "window.pgm"}));
    point(200, 200);
    point(300, 300);
    point(40, 10);
    click(1); // SET DOTS
    point(100, 200);
    click(1);
    point(200, 100);
    click(1);
    point(300, 200);
    keys("Right Right shift+Right"); // to (312, 200)
    keys("Return");                  // the third dot, from the keyboard
    keys("F12");
    click(3); // three dots: entry ends
    ASSERT_TRUE(shows([](const Seen &s) { return s.menu(); }));
    point(140, 10);
    click(1); // EXEC
    ASSERT_TRUE(shows([](const Seen &s) { return s.confirmation(); }));
    point(470, 10); // where the arrow already is: the confirmation button
    pause_past_double_click();
    click(1);
    ASSERT_TRUE(shows([](const Seen &s) { return s.menu(); }));
    point(470, 10); // the pointer went back to EXEC with the arrow
    click(1);       // QUIT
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
    std::vector<uint8_t> rgb = load_screenshot(shot);
    ASSERT_FALSE(rgb.empty());
    auto at = [&](int px, int py) {
        const uint8_t *p = &rgb[(size_t(py) * kWidth + px) * 3];
        return Rgb{p[0], p[1], p[2]};
    };
    for (const Press &dot : {expected[1], expected[2], expected[3]})
        EXPECT_EQ(at(dot.x, dot.y), kGreen) << "no green dot at " << dot.x << "," << dot.y;
    // The third dot shows at the arrow's tip, its black edge right beneath: the cursor
    // followed the keys.
    EXPECT_EQ(at(expected[3].x, expected[3].y + 1), kBlack) << "the cursor is not at the pointer";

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
    ASSERT_NO_FATAL_FAILURE(
        open_window({"--scale", "1", "--record", "record.script", "--dump", "window.pgm",
                     "--screenshot", "window.png", "--trace", "trace.jsonl"}));
    EXPECT_EQ(xdotool("getwindowname " + window), "ZENTHRAK - English");
    point(40, 10);
    click(1); // SET DOTS
    point(100, 200);
    click(1);
    keys("Escape"); // one dot is too few: the message box waits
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
    EXPECT_NE(slurp(folder / "trace.jsonl")
                  .find("\"name\":\"Lib_pointer\",\"args\":[100,200],\"result\":2"),
              std::string::npos)
        << "the cancel key is not in the trace";
    std::string planes = planes_of(folder / "window.pgm");
    ASSERT_EQ(planes.size(), size_t(kWidth) * kHeight);
    EXPECT_TRUE(planes[200 * kWidth + 100] & 0x40) << "the dot is not in the dump";
    EXPECT_TRUE(planes[200 * kWidth + 70] & 0x80) << "the message box is not in the dump";

    EXPECT_EQ(replay(), tolvan::kExitRanOut) << slurp(folder / "replay-err.txt");
    EXPECT_TRUE(planes_of(folder / "replay.pgm") == planes) << "the replay ends on another frame";
}

} // namespace
