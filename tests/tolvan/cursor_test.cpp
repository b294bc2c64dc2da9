// The cursor as the operator sees it and as a front end hears of it: the arrow leaves the
// pixel under its hot spot showing, and every 1011 and 1013 tells the pointer source where
// the module put the cursor (so the window can bring the real pointer there).
#include <gtest/gtest.h>

#include <array>
#include <tuple>
#include <vector>

#include "host/service_call.h"
#include "tests/support/case_names.h"
#include "tolvan/files/frame_rgb.h"
#include "tolvan/seam/test_host.h"

namespace {

using Rgb = std::array<uint8_t, 3>;

Rgb at(const std::vector<uint8_t> &rgb, int x, int y) {
    const uint8_t *p = &rgb[(size_t(y) * tolvan::kScreenWidth + x) * 3];
    return {p[0], p[1], p[2]};
}

struct UnderTheTip {
    const char *name;
    uint8_t pixel; // the planes' byte under the hot spot
    Rgb shown;
};
PRINT_BY_NAME(UnderTheTip)

TEST(TolvanArrow, HotSpotShowsTheFramesOwnColour) {
    const UnderTheTip cases[] = {
        {"a dot", tolvan::kGraphicsPlane, {0, 230, 64}},
        {"text", tolvan::kTextPlane, {255, 255, 255}},
        {"a gray level", 0x20, {129, 129, 129}},
        {"nothing", 0, {0, 0, 0}},
    };
    for (const UnderTheTip &c : cases) {
        SCOPED_TRACE(c.name);
        tolvan::Screen screen;
        screen.fill({100, 200, 100, 200}, 0xFF, c.pixel);
        const std::vector<uint8_t> without = tolvan::render_rgb(screen);
        screen.cursor = {true, 100, 200};
        const std::vector<uint8_t> with = tolvan::render_rgb(screen);
        EXPECT_EQ(at(with, 100, 200), c.shown);
        EXPECT_EQ(at(with, 100, 200), at(without, 100, 200));
        // The arrow itself is there all around it: black edge, white inside.
        EXPECT_EQ(at(with, 100, 201), (Rgb{0, 0, 0}));
        EXPECT_EQ(at(with, 101, 201), (Rgb{0, 0, 0}));
        EXPECT_EQ(at(with, 101, 202), (Rgb{255, 255, 255}));
    }
}

using Placed = std::tuple<bool, int, int>; // shown, x, y

// A source that remembers every cursor it heard of.
struct Listening : tolvan::QueueSource {
    std::vector<Placed> placed;
    void cursor_placed(tolvan::Host &, const tolvan::Cursor &c) override {
        placed.emplace_back(c.shown, c.x, c.y);
    }
};

TEST(TolvanCursorServices, ShowingAndMovingTellThePointerSource) {
    tolvan::TestHost host;
    Listening source;
    host.host().set_source(&source);
    zk::user_void(1011, 10, 20); // shown
    zk::user_void(1013, 30, 40); // moved
    zk::user_void(1013, 30, 40); // put where it is: still the module's placing
    zk::user_void(1012);         // hidden: nothing to follow
    zk::user_void(1013, 50, 60); // moved while hidden
    zk::user_void(1010);         // hidden and reset: nothing to follow
    const std::vector<Placed> expected = {
        {true, 10, 20}, {true, 30, 40}, {true, 30, 40}, {false, 50, 60}};
    EXPECT_EQ(source.placed, expected);
}

} // namespace
