// The window's layout for any size (the frame scaled to fit, the controls line under it,
// never over it), the mapping of window positions to screen pixels and back, and the rule
// that keeps a double-click from pressing twice.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "tests/support/case_names.h"
#include "tolvan/device/sjis_font.h"
#include "tolvan/frontends/double_clicks.h"
#include "tolvan/frontends/shrunk_frame.h"
#include "tolvan/frontends/window/window_layout.h"

namespace tolvan {
// Checks the arithmetic between a window and the 512 x 480 screen, without opening a window.
// WindowLayout places the frame and the controls line for a given size and language, and the
// sizing functions choose window sizes and scales that must agree with it. Further tests cover the
// wrapping and drawing of the controls text, the reduction of a frame to fewer pixels, and
// DoubleClicks, which carries state from one press to the next. Box gets a printer here so that a
// failed comparison shows its numbers.
static void PrintTo(const Box &b, std::ostream *os) {
    *os << "{" << b.x << ", " << b.y << ", " << b.w << ", " << b.h << "}";
}
} // namespace tolvan

namespace {

using tolvan::Box;
using tolvan::WindowLayout;

// Language 0 is English and 1 Japanese. A whole_scale of 0 marks a frame shown smaller than 512 x
// 480, where no whole scale fits.
struct LayoutCase {
    const char *name;
    int width, height, language;
    Box frame, controls;
    int whole_scale;
};
PRINT_BY_NAME(LayoutCase)

TEST(TolvanWindowLayout, FrameFitsAndTheControlsStandUnderIt) {
    // Two cases traced. 1920 x 1080: 24 rows of controls leave 1056, enough for scale 2 (1024 x
    // 960), centred at x = (1920 - 1024) / 2 = 448 and y = (1056 - 960) / 2 = 48. 700 x 500: 40
    // rows of controls leave 460, so the width is 460 * 512 / 480 = 490 and the height 490 * 480 /
    // 512 = 459, both rounded down.
    const LayoutCase cases[] = {
        {"scale 2, one line of controls", 1024, 984, 0, {0, 0, 1024, 960}, {0, 960, 1024, 24}, 2},
        {"scale 1, two lines", 512, 520, 0, {0, 0, 512, 480}, {0, 480, 512, 40}, 1},
        {"scale 1, Japanese", 512, 520, 1, {0, 0, 512, 480}, {0, 480, 512, 40}, 1},
        {"smaller than the frame", 700, 500, 0, {105, 0, 490, 459}, {0, 459, 700, 40}, 0},
        {"maximised on a wide screen", 1920, 1080, 0, {448, 48, 1024, 960}, {0, 1008, 1920, 24}, 2},
        {"tall and narrow", 600, 1200, 0, {44, 340, 512, 480}, {0, 820, 600, 40}, 1},
        {"narrower than the frame", 400, 1000, 0, {0, 284, 400, 375}, {0, 659, 400, 56}, 0},
        {"the smallest window", 256, 328, 0, {0, 0, 256, 240}, {0, 240, 256, 88}, 0},
    };
    for (const LayoutCase &c : cases) {
        SCOPED_TRACE(c.name);
        WindowLayout l(c.width, c.height, c.language);
        EXPECT_EQ(l.frame(), c.frame);
        EXPECT_EQ(l.controls(), c.controls);
        EXPECT_EQ(l.whole_scale(), c.whole_scale);
        // The whole screen is shown, and no window pixel of it lies outside the frame's box.
        EXPECT_EQ(l.window_area({0, 0, 511, 479}), c.frame);
        EXPECT_LE(l.controls().y + l.controls().h, c.height);
        EXPECT_GE(l.controls().y, l.frame().y + l.frame().h);
    }
}

TEST(TolvanWindowLayout, WindowSizesForAScaleAndTheSmallest) {
    int w = 0, h = 0;
    tolvan::window_size_for(2, 0, w, h);
    // Packs both sizes into one number, so a single check covers the pair; this stays unambiguous
    // while the height is below 10000.
    EXPECT_EQ(w * 10000 + h, 1024 * 10000 + 984);
    tolvan::window_size_for(1, 1, w, h);
    EXPECT_EQ(w * 10000 + h, 512 * 10000 + 520);
    tolvan::smallest_window(0, w, h);
    EXPECT_EQ(w * 10000 + h, 256 * 10000 + 328);
    tolvan::window_size_for(3, 0, w, h);
    // The size computed for a scale must lay out at that same scale, or the window would open with
    // a different one than chosen.
    EXPECT_EQ(WindowLayout(w, h, 0).whole_scale(), 3);
}

// The first window fits the display: the largest whole scale that fits, never more than
// asked, never below 1.
TEST(TolvanWindowLayout, ScaleFitsTheDisplaysUsableArea) {
    // An asked value of 0 means that no scale was asked for; the room is the display area the
    // whole window, controls included, has to fit.
    struct Case {
        const char *name;
        int asked, language, room_width, room_height, scale;
    };
    // Scale 2 needs 1024 x 984, controls included, so a height of 983 drops to 1. At 1600 x 1200
    // scale 3 fails on height alone, as its frame takes 1440 rows. A display too small even for
    // scale 1 still gets 1.
    const Case cases[] = {
        {"a laptop, none asked", 0, 0, 1366, 768, 1},
        {"a laptop, 2 asked", 2, 0, 1366, 768, 1},
        {"a laptop less a title bar and a panel", 0, 1, 1366, 700, 1},
        {"full HD less a panel", 0, 0, 1920, 1040, 2},
        {"full HD less a panel and a tall title bar", 0, 0, 1920, 980, 1},
        {"1600 x 1200, 8 asked", 8, 0, 1600, 1200, 2},
        {"4K, none asked", 0, 0, 3840, 2100, 4},
        {"8K, none asked: the option's bound", 0, 0, 7680, 4320, 8},
        {"room for more than asked", 3, 0, 3840, 2100, 3},
        {"a display smaller than scale 1", 0, 0, 480, 320, 1},
        {"exactly scale 2", 0, 0, 1024, 984, 2},
        {"a pixel short of scale 2", 0, 0, 1024, 983, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(tolvan::fitting_scale(c.asked, c.language, c.room_width, c.room_height),
                  c.scale)
            << c.name;
}

// A screen pixel and back: at a whole scale every pixel is a block of scale × scale, and a
// position warped to a pixel lands on that pixel again.
TEST(TolvanWindowLayout, PositionsMapToScreenPixelsAndBack) {
    for (int scale : {1, 2, 3, 8}) {
        SCOPED_TRACE(scale);
        int w = 0, h = 0;
        tolvan::window_size_for(scale, 0, w, h);
        // The extra room is too little for the next scale, so it becomes margin: the frame starts
        // at (50, 30).
        WindowLayout l(w + 100, h + 60, 0); // letterboxed: the frame off the corner
        const Box f = l.frame();
        for (int x : {0, 1, 255, 510, 511}) {
            EXPECT_EQ(l.screen_x(l.window_x(x)), x);
            // window_area takes inclusive corners, so equal corners mean one screen pixel. At
            // scale 3, pixel 255 starts 765 window pixels right of the frame's edge.
            EXPECT_EQ(l.window_area({x, 7, x, 7}),
                      (Box{f.x + x * scale, f.y + 7 * scale, scale, scale}));
        }
        for (int y : {0, 1, 239, 479}) EXPECT_EQ(l.screen_y(l.window_y(y)), y);
        // Positions outside the frame clamp to the nearest screen edge. f.x + f.w is already the
        // first column beyond it.
        EXPECT_EQ(l.screen_x(f.x - 1), 0) << "left of the frame";
        EXPECT_EQ(l.screen_x(f.x + f.w), 511) << "right of the frame";
        EXPECT_EQ(l.screen_y(f.y + f.h + 5), 479) << "on the controls line";
    }
    WindowLayout small(700, 500, 0); // scaled down: a pixel may have no window pixel of its own
    for (int x = 0; x < 512; ++x) EXPECT_LE(std::abs(small.screen_x(small.window_x(x)) - x), 1);
    int shown = 0;
    // The frame is 490 columns wide for 512 screen columns, so 22 of them get an empty area and
    // exactly 490 do not.
    for (int x = 0; x < 512; ++x) shown += !small.window_area({x, 0, x, 0}).empty();
    EXPECT_EQ(shown, 490);
}

TEST(TolvanWindowLayout, ControlsInBothLanguagesFitTheirLines) {
    const std::vector<std::string> japanese = {"実行キー：左ボタン、Enter、Space",
                                               "キャンセルキー：右ボタン、Esc", "矢印キー：移動",
                                               "F11：全画面", "F12：画面保存"};
    const auto &items = tolvan::controls_items(1);
    // Has to stop the test on a mismatch, because the loop indexes japanese by the size of items.
    ASSERT_EQ(items.size(), japanese.size());
    for (size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(tolvan::sjis_to_utf8(items[i]), japanese[i]);
    EXPECT_EQ(tolvan::controls_items(0).front(), "Execute: left button, Enter, Space");

    for (int language : {0, 1})
        for (int width : {512, 700, 1024, 4096}) {
            SCOPED_TRACE(std::to_string(language) + " at " + std::to_string(width));
            auto lines = tolvan::controls_lines(language, width);
            std::string all;
            for (auto &line : lines) {
                all += line;
                int cells = 0;
                // Walks the line by character, not by byte, since a Shift-JIS character takes one
                // or two bytes. Each cell is 8 pixels wide, so a width of 512 holds 64 cells.
                for (std::string_view t = line; !t.empty();) {
                    auto c = tolvan::next_char(t);
                    t.remove_prefix(c.bytes);
                    cells += c.cells;
                }
                EXPECT_LE(cells * 8, width) << tolvan::sjis_to_utf8(line);
            }
            for (auto &item : tolvan::controls_items(language))
                EXPECT_NE(all.find(item), std::string::npos) << "an item is missing";
            // The line count sets the height of the controls box: the layout cases above have 24
            // rows for one line and 40 for two, 16 more for each line.
            EXPECT_EQ(lines.size(), width >= 1024 ? 1u : 2u);
        }
}

TEST(TolvanWindowLayout, ControlsInkLiesInItsLinesOnly) {
    WindowLayout l(512, 520, 0);
    const std::vector<uint8_t> ink = l.controls_ink();
    // One byte for each pixel of the controls box, row by row; the indexing below relies on this
    // size.
    ASSERT_EQ(ink.size(), size_t(l.controls().w) * l.controls().h);
    int rows_with_ink = 0, top_margin_ink = 0;
    for (int y = 0; y < l.controls().h; ++y) {
        int n = 0;
        for (int x = 0; x < l.controls().w; ++x) n += ink[size_t(y) * l.controls().w + x];
        rows_with_ink += n > 0;
        if (y < 4) top_margin_ink += n;
    }
    EXPECT_EQ(top_margin_ink, 0);
    // One line of glyphs is 16 rows high, so more than 16 inked rows means the second line was
    // drawn too.
    EXPECT_GT(rows_with_ink, 16) << "two lines of glyphs";
}

// ---- A frame shown smaller than the screen ----------------------------------------------

// A frame of render_rgb's colours: gray everywhere, a few pixels set.
struct Frame {
    std::vector<uint8_t> rgb = std::vector<uint8_t>(512 * 480 * 3, 0);
    // Returns the frame itself so that calls can be chained in the case table. Pixel (1, 1) starts
    // at byte (512 + 1) * 3 = 1539.
    Frame &set(int x, int y, uint8_t r, uint8_t g, uint8_t b) {
        uint8_t *p = &rgb[(size_t(y) * 512 + x) * 3];
        p[0] = r, p[1] = g, p[2] = b;
        return *this;
    }
    Frame &gray(int x, int y, uint8_t v) { return set(x, y, v, v, v); }
};

TEST(TolvanShrunkFrame, EachPixelShowsTextElseGraphicsElseTheMeanGray) {
    struct Case {
        const char *name;
        Frame frame;
        std::array<uint8_t, 3> shown; // of the block (0..1, 0..1) at half size
    };
    // White text wins over a coloured dot, and a dot over black. With grays alone the block is
    // averaged, its unset pixel counting as 0: (100 + 200 + 50 + 0) / 4 = 87.5, shown as 88.
    const Case cases[] = {
        {"black", Frame(), {0, 0, 0}},
        {"a one-pixel dot", Frame().set(1, 1, 0, 230, 64), {0, 230, 64}},
        {"a text stroke over a dot",
         Frame().set(0, 0, 0, 230, 64).gray(1, 0, 255),
         {255, 255, 255}},
        {"gray levels: their mean",
         Frame().gray(0, 0, 100).gray(1, 0, 200).gray(0, 1, 50),
         {88, 88, 88}},
    };
    for (const Case &c : cases) {
        const std::vector<uint8_t> half = tolvan::shrink_frame(c.frame.rgb, 256, 240);
        ASSERT_EQ(half.size(), 256u * 240 * 3);
        EXPECT_EQ((std::array<uint8_t, 3>{half[0], half[1], half[2]}), c.shown) << c.name;
    }
    // Blocks of 2 × 2 at half size, uneven ones at other sizes: every screen pixel lies in
    // exactly one, so a lone dot anywhere shows, once.
    for (auto [w, h] : {std::pair{256, 240}, {490, 459}, {300, 200}, {1, 1}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        for (auto [x, y] : {std::pair{0, 0}, {511, 479}, {101, 201}, {257, 3}}) {
            Frame f;
            f.set(x, y, 0, 230, 64);
            const std::vector<uint8_t> shrunk = tolvan::shrink_frame(f.rgb, w, h);
            int green = 0;
            // Looks at the green byte of each pixel. A dot that fell between blocks would count 0,
            // one shared by two blocks 2.
            for (size_t i = 0; i < shrunk.size(); i += 3) green += shrunk[i + 1] == 230;
            EXPECT_EQ(green, 1) << x << ", " << y;
        }
    }
}

// ---- Double-clicks --------------------------------------------------------------------

struct Click {
    int button;
    // Unsigned, so a difference stays right when the clock wraps: 0x40 - 0xFFFFFF00 is 0x140, or
    // 320, still quick enough for a double-click, while 500 is not.
    uint32_t time;
    int x, y;
    bool new_press;
};

struct ClickCase {
    const char *name;
    std::vector<Click> clicks;
    // A move by the host shifts the remembered press. With -330, a press at 470 is expected again
    // at 140, so the second click there is no new press, while the third, back at 470, is one.
    int host_moved_x = 0, host_moved_y = 0; // the host moves the pointer after the first
};
PRINT_BY_NAME(ClickCase)

TEST(TolvanDoubleClicks, SecondPressWithinTwoPixelsIsNoNewPress) {
    const ClickCase cases[] = {
        {"on the spot", {{1, 1000, 100, 100, true}, {1, 1200, 100, 100, false}}},
        {"two pixels off", {{1, 1000, 100, 100, true}, {1, 1200, 102, 98, false}}},
        {"three pixels off", {{1, 1000, 100, 100, true}, {1, 1200, 103, 100, true}}},
        {"ten pixels off, quick", {{1, 1000, 100, 100, true}, {1, 1050, 110, 100, true}}},
        {"too slow for a double-click", {{1, 1000, 100, 100, true}, {1, 1500, 100, 100, true}}},
        {"the other button", {{1, 1000, 100, 100, true}, {3, 1100, 100, 100, true}}},
        {"a triple click", {{1, 1000, 5, 5, true}, {1, 1200, 5, 5, false}, {1, 1400, 6, 5, false}}},
        {"the clock wrapping", {{1, 0xFFFFFF00u, 9, 9, true}, {1, 0x40, 9, 9, false}}},
        {"the pointer taken along by the host",
         {{1, 1000, 470, 10, true}, {1, 1100, 140, 10, false}, {1, 1300, 470, 10, true}},
         -330,
         0},
    };
    for (const ClickCase &c : cases) {
        SCOPED_TRACE(c.name);
        // One object for each case, as it remembers earlier presses; the clicks must be fed in
        // order.
        tolvan::DoubleClicks clicks;
        for (size_t i = 0; i < c.clicks.size(); ++i) {
            const Click &k = c.clicks[i];
            EXPECT_EQ(clicks.is_new_press(k.button, k.time, k.x, k.y), k.new_press) << i;
            if (i == 0) clicks.pointer_moved_by_host(c.host_moved_x, c.host_moved_y);
        }
    }
}

} // namespace
