/*
 * Checks how the screen-size, fill, clear and reset routines turn into host service calls. Each
 * test sets up a host, scripts answers where it needs them, runs the routine and compares the
 * recorded calls, as bare codes or as text such as "454 -1". The calls build on each other: a fill
 * first asks for the width and height, a clear is a fill followed by resets chosen by mask bits,
 * and the reset sequence has a whole-screen fill in its middle. Answers have to be scripted before
 * the routine runs.
 */
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "screen/screen.h"
#include "tests/support/shown_calls.h"
#include "tolvan/seam/test_host.h"

using shown_calls::shown_from;
using shown_calls::whole_screen_fill;
using shown_calls::operator+;

namespace {

struct SizeRoutine {
    const char *name;
    int32_t (*size)(void);
    int32_t newer, older;
};
const SizeRoutine size_routines[] = {
    {"width", Lib_screenwidth, 326, 317},
    {"height", Lib_screenheight, 327, 318},
};

} // namespace

// Only the exact SERVICE_UNSUPPORTED sends the question on to the older service.
TEST(ScreenGeometry, NewerSizeServiceWithFallback) {
    struct Case {
        int32_t newer;                // what the newer service answers
        std::optional<int32_t> older; // what the older one answers, when asked
        int32_t size;
    };
    const Case cases[] = {
        {640, std::nullopt, 640},
        {0, std::nullopt, 0},
        {-5, std::nullopt, -5},
        {SERVICE_UNSUPPORTED + 1, std::nullopt, SERVICE_UNSUPPORTED + 1},
        {SERVICE_UNSUPPORTED, 700, 700},
        {SERVICE_UNSUPPORTED, 0, 0},
        {SERVICE_UNSUPPORTED, SERVICE_UNSUPPORTED, SERVICE_UNSUPPORTED}, // lacks both
    };
    for (const SizeRoutine &r : size_routines)
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << r.name << " newer " << c.newer);
            tolvan::TestHost host;
            host.answer(r.newer, c.newer);
            // Where the older service should not be asked, it would answer 12345, a size no case
            // expects, so a stray fallback shows in the result as well.
            host.answer(r.older, c.older.value_or(12345));
            EXPECT_EQ(r.size(), c.size);
            std::vector<int32_t> asked = {r.newer};
            if (c.older) asked.push_back(r.older);
            EXPECT_EQ(host.codes(), asked);
        }
}

TEST(ScreenGeometry, LegacyHostAnswersThroughTheOlderServices) {
    tolvan::Options options;
    options.legacy_host = true;
    tolvan::TestHost host(options);
    EXPECT_EQ(Lib_screenwidth(), 512);
    EXPECT_EQ(Lib_screenheight(), 480);
    // Each size tries its newer service first, so the refusal of 326 does not spare the height its
    // own try of 327.
    EXPECT_EQ(host.codes(), (std::vector<int32_t>{326, 317, 327, 318}));
}

TEST(ScreenGeometry, FillCoversTheWholeScreenAndReturnsTheHostStatus) {
    for (bool legacy : {false, true}) {
        SCOPED_TRACE(legacy ? "legacy host" : "current host");
        tolvan::Options options;
        options.legacy_host = legacy;
        tolvan::TestHost host(options);
        host.answer(359, [](ServiceBlock &b) { b.word[0] = -3; });
        EXPECT_EQ(Lib_fillscreen(0x1C5, -2), -3);
        // 0x1C5 is 453, so the mask reaches the host without being cut to 8 bits; the far corner
        // is 512 - 1 = 511 and 480 - 1 = 479.
        std::vector<std::string> expected =
            legacy ? std::vector<std::string>{"326", "317", "327", "318", "359 0 0 511 479 453 -2"}
                   : whole_screen_fill(0x1C5, -2);
        EXPECT_EQ(shown_from(host), expected);
    }
}

// Bits 0 and 5 each add one reset after the fill; every other bit only reaches the fill.
TEST(ScreenGeometry, ClearMaskBits) {
    struct Case {
        int32_t mask;
        std::vector<std::string> after_fill;
    };
    // 33 is 32 + 1 and gives both resets, 454 before 455; 193 is 192 + 1 and gives just 454.
    const Case cases[] = {
        {192, {}},
        {0, {}},
        {1, {"454 -1"}},
        {32, {"455 -1"}},
        {33, {"454 -1", "455 -1"}},
        {193, {"454 -1"}},
        {INT32_MAX & ~33, {}},
        {-1, {"454 -1", "455 -1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mask);
        tolvan::TestHost host;
        Lib_clearscreen(c.mask);
        EXPECT_EQ(shown_from(host), whole_screen_fill(c.mask, 0) + c.after_fill);
    }
}

TEST(ScreenGeometry, ResetSequence) {
    tolvan::TestHost host;
    host.answer(200, -1); // its result is not looked at
    Lib_resetscreen();
    // The fill mask 192 has neither bit 0 nor bit 5 set, so no 454 or 455 follows, and the -1 from
    // 200 does not stop the later calls.
    const std::vector<std::string> expected = std::vector<std::string>{"211 32", "200 224"} +
                                              whole_screen_fill(192, 0) +
                                              std::vector<std::string>{"1010"};
    EXPECT_EQ(shown_from(host), expected);
}
