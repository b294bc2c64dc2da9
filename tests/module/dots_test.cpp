#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "app/app.h"
#include "tests/support/shown_calls.h"
#include "tolvan/seam/test_host.h"

using shown_calls::shown_from;
using shown_calls::whole_screen_fill;
using shown_calls::operator+;
using Lines = std::vector<std::string>;

static bool operator==(const Dot &a, const Dot &b) { return a.x == b.x && a.y == b.y; }
static std::ostream &operator<<(std::ostream &os, const Dot &d) {
    return os << "(" << d.x << "," << d.y << ")";
}

namespace {

constexpr int EXEC_KEY = KEY_EXECUTE, CANCEL_KEY = KEY_CANCEL;

const Lines instructions = {"403 5 29 '実行キー      ：設定'", "403 5 30 'キャンセルキー：終了'"};
const std::string too_few_box = "1071 70 200 'CANCEL err!' '３点以上のドット設定が必要です。'";

std::vector<Dot> stored_dots() {
    return std::vector<Dot>(app_dots.dots, app_dots.dots + app_dots.count);
}

// Dot entry against a host whose message box returns at once.
struct DotEntry : testing::Test {
    tolvan::TestHost host;
    DotEntry() { host.answer(1071, 0); }

    void press(int x, int y, int key = EXEC_KEY) { host.queue(x, y, key); }
    // n execute-key presses at distinct positions, numbered from `first`.
    void presses(int n, int first = 0) {
        for (int i = first; i < first + n; ++i) press(20 + i, 40 + i);
    }
    size_t boxes() const { return host.calls_of(1071).size(); }
};

} // namespace

// Dots are stored as they come: a repeated position twice, the menu bar's strip like any
// other place; the cursor moves only when the position changes; the closing fill removes
// the instruction lines from the text plane and leaves the dots in the graphics plane.
TEST_F(DotEntry, StoresAndPlotsEachPressUntilCancel) {
    press(255, 239, 0);
    press(10, 10);
    press(10, 10);
    press(300, 400, 0);
    press(300, 400);
    press(300, 400, CANCEL_KEY);
    enter_dots();
    const Lines expected = instructions +
                           Lines{
                               "1006 255 239", "1006 10 10",    "1013 10 10",   "352 10 10 1",
                               "1006 10 10",   "352 10 10 1",   "1006 300 400", "1013 300 400",
                               "1006 300 400", "352 300 400 1", "1006 300 400",
                           } +
                           whole_screen_fill(128, 0);
    EXPECT_EQ(shown_from(host), expected);
    EXPECT_EQ(stored_dots(), (std::vector<Dot>{{10, 10}, {10, 10}, {300, 400}}));
    EXPECT_EQ(host.count_set(tolvan::kGraphicsPlane), 2);
    EXPECT_TRUE(host.pixel(10, 10) & tolvan::kGraphicsPlane);
    EXPECT_TRUE(host.pixel(300, 400) & tolvan::kGraphicsPlane);
    EXPECT_EQ(host.count_set(tolvan::kTextPlane), 0);
}

// Cancel with fewer than three dots shows the box and entry goes on, keeping the dots.
TEST(DotEntryCancel, NeedsThreeDots) {
    struct Case {
        int before_cancel;
        bool box;
    };
    const Case cases[] = {{0, true}, {1, true}, {2, true}, {3, false}, {4, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.before_cancel);
        tolvan::TestHost fresh;
        fresh.answer(1071, 0);
        for (int i = 0; i < c.before_cancel; ++i) fresh.queue(20 + i, 40 + i, EXEC_KEY);
        fresh.queue(5, 5, CANCEL_KEY);
        if (c.box) {
            for (int i = c.before_cancel; i < 3; ++i) fresh.queue(20 + i, 40 + i, EXEC_KEY);
            fresh.queue(5, 5, CANCEL_KEY);
        }
        enter_dots();
        EXPECT_EQ(fresh.queued(), 0u);
        const auto box_calls = fresh.calls_of(1071);
        ASSERT_EQ(box_calls.size(), c.box ? 1u : 0u);
        if (c.box) {
            EXPECT_EQ(shown_calls::shown(box_calls[0]), too_few_box);
        }
        std::vector<Dot> expected;
        for (int i = 0; i < std::max(c.before_cancel, 3); ++i) expected.push_back({20 + i, 40 + i});
        EXPECT_EQ(stored_dots(), expected);
        EXPECT_EQ(shown_from(fresh).back(), whole_screen_fill(128, 0).back());
    }
}

// The 512th dot ends entry at once: the report after it is left for the menu.
TEST_F(DotEntry, EndsRightAfterThe512thDot) {
    for (int i = 0; i < 512; ++i) press(i, 100 + i % 3);
    press(7, 7, CANCEL_KEY);
    enter_dots();
    EXPECT_EQ(host.queued(), 1u);
    ASSERT_EQ(app_dots.count, 512);
    for (int i = 0; i < 512; ++i) ASSERT_EQ(app_dots.dots[i], (Dot{i, 100 + i % 3})) << i;
    EXPECT_EQ(host.calls_of(352).size(), 512u);
    EXPECT_EQ(host.count_set(tolvan::kGraphicsPlane), 512);
    const Lines lines = shown_from(host);
    EXPECT_EQ(Lines(lines.end() - 4, lines.end()),
              Lines{"352 511 101 1"} + whole_screen_fill(128, 0));
    EXPECT_EQ(host.count_set(tolvan::kTextPlane), 0);
    EXPECT_EQ(boxes(), 0u);
}

// Each entry starts again from no dots: two new dots are too few, however many came before.
TEST_F(DotEntry, SecondEntryStartsFromNoDots) {
    presses(5);
    press(1, 1, CANCEL_KEY);
    enter_dots();
    ASSERT_EQ(app_dots.count, 5);

    presses(2, 100);
    press(1, 1, CANCEL_KEY);
    presses(1, 102);
    press(1, 1, CANCEL_KEY);
    enter_dots();
    EXPECT_EQ(boxes(), 1u);
    EXPECT_EQ(stored_dots(), (std::vector<Dot>{{120, 140}, {121, 141}, {122, 142}}));
}
