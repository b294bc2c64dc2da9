// Only the changed areas of a frame are sent to the window: an area left out would leave
// stale pixels on the operator's screen.
#include <gtest/gtest.h>

#include <vector>

#include "tolvan/frontends/changed_areas.h"

namespace {

using tolvan::kScreenHeight;
using tolvan::kScreenWidth;
using tolvan::Rect;

// A black frame, three bytes a pixel and row after row. Two calls give equal frames, so a
// difference between them comes from touch() alone.
std::vector<uint8_t> frame() {
    return std::vector<uint8_t>(static_cast<size_t>(kScreenWidth) * kScreenHeight * 3, 0);
}

// XOR with 0xFF changes the byte whatever it held, but a second touch of the same byte undoes the
// first.
void touch(std::vector<uint8_t> &f, int x, int y, int channel = 1) {
    f[(static_cast<size_t>(y) * kScreenWidth + x) * 3 + channel] ^= 0xFF;
}

// Both ends of a Rect belong to it: a single pixel at (7, 9) is {7, 9, 7, 9}.
bool covered(const std::vector<Rect> &areas, int x, int y) {
    for (const Rect &r : areas)
        if (r.x0 <= x && x <= r.x1 && r.y0 <= y && y <= r.y1) return true;
    return false;
}

struct Pixel {
    int x, y, channel;
};

// The expected areas are compared by index, so their order counts: top to bottom here.
struct Case {
    const char *name;
    std::vector<Pixel> changed;
    std::vector<Rect> expected;
};

TEST(ChangedAreas, CoverEveryChangedPixelTightly) {
    const Case cases[] = {
        {"the same frame", {}, {}},
        {"one pixel, in its last colour byte", {{7, 9, 2}}, {{7, 9, 7, 9}}},
        {"the screen's corners", {{0, 0, 0}, {511, 479, 0}}, {{0, 0, 0, 0}, {511, 479, 511, 479}}},
        {"changes on rows apart are areas apart",
         {{200, 300, 1}, {209, 311, 1}, {300, 350, 1}, {309, 361, 1}},
         {{200, 300, 200, 300}, {209, 311, 209, 311}, {300, 350, 300, 350}, {309, 361, 309, 361}}},
        {"adjacent rows are one area as wide as both",
         {{10, 20, 1}, {30, 21, 1}, {5, 22, 1}},
         {{5, 20, 30, 22}}},
    };
    for (const Case &c : cases) {
        auto before = frame(), after = frame();
        for (const Pixel &p : c.changed) touch(after, p.x, p.y, p.channel);
        auto areas = tolvan::changed_areas(before, after);
        // Ends the test on a differing count, before the loop below could index past the shorter
        // list.
        ASSERT_EQ(areas.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < areas.size(); ++i) {
            EXPECT_EQ(areas[i].x0, c.expected[i].x0) << c.name << " " << i;
            EXPECT_EQ(areas[i].y0, c.expected[i].y0) << c.name << " " << i;
            EXPECT_EQ(areas[i].x1, c.expected[i].x1) << c.name << " " << i;
            EXPECT_EQ(areas[i].y1, c.expected[i].y1) << c.name << " " << i;
        }
    }
}

// Rows 0, 2, ... 98 and row 101 make 51 runs with unchanged rows between them, more than the 32
// passed as the third argument, so they are merged into one area.
TEST(ChangedAreas, ManyRunsBecomeOneAreaCoveringAll) {
    auto before = frame(), after = frame();
    for (int y = 0; y < 100; y += 2) touch(after, y, y); // fifty separate rows
    touch(after, 400, 101);
    auto areas = tolvan::changed_areas(before, after, 32);
    ASSERT_EQ(areas.size(), 1u);
    for (int y = 0; y < 100; y += 2) EXPECT_TRUE(covered(areas, y, y)) << y;
    EXPECT_TRUE(covered(areas, 400, 101));
}

// An empty earlier frame has no pixels to compare with. One rectangle that holds both opposite
// corners holds the whole screen.
TEST(ChangedAreas, AFrameOfTheWrongSizeIsChangedEverywhere) {
    auto areas = tolvan::changed_areas({}, frame());
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_TRUE(covered(areas, 0, 0) && covered(areas, 511, 479));
}

} // namespace
