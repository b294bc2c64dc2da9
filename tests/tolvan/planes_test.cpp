// The host's screen: whatever coordinates the module sends, nothing is written outside the
// frame and nothing overflows; text lands in its 8 × 15 cells.
// The case tables below are laid out by hand, one case a line.
// clang-format off
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <random>
#include <vector>
#include <string>

#include "host/service_call.h"
#include "tolvan/files/frame_rgb.h"
#include "tolvan/files/frame_files.h"
#include "tolvan/seam/test_host.h"

namespace {

using tolvan::kGraphicsPlane;
using tolvan::kTextPlane;
using tolvan::Rect;

constexpr int kAll = tolvan::kScreenWidth * tolvan::kScreenHeight;

struct DrawCase {
    const char *name;
    std::function<void(tolvan::TestHost &)> draw;
    uint8_t plane;
    int expected;            // pixels of the plane set on the whole screen; -1: some
    Rect within{0, 0, 511, 479}; // every set pixel lies here
};

TEST(TolvanScreen, DrawingIsClippedForAnyCoordinate) {
    const DrawCase cases[] = {
        {"dot left of the screen", [](auto &) { zk::user_value(352, -1, 0, 1); }, kGraphicsPlane, 0},
        {"dot right of the screen", [](auto &) { zk::user_value(352, 512, 0, 1); }, kGraphicsPlane, 0},
        {"dot below the screen", [](auto &) { zk::user_value(352, 0, 480, 1); }, kGraphicsPlane, 0},
        {"dot at the extremes", [](auto &) {
             zk::user_value(352, INT_MIN, INT_MIN, 1);
             zk::user_value(352, INT_MAX, INT_MAX, 1);
         }, kGraphicsPlane, 0},
        {"dot in the last corner", [](auto &) { zk::user_value(352, 511, 479, 1); },
         kGraphicsPlane, 1, {511, 479, 511, 479}},
        {"line across the whole int range", [](auto &) {
             zk::user_value(354, INT_MIN, 240, INT_MAX, 240, -1);
         }, kGraphicsPlane, 512, {0, 240, 511, 240}},
        {"line down the whole int range", [](auto &) {
             zk::user_value(354, 100, INT_MAX, 100, INT_MIN, -1);
         }, kGraphicsPlane, 480, {100, 0, 100, 479}},
        {"diagonal from corner to corner of the int range", [](auto &) {
             zk::user_value(356, INT_MIN, INT_MIN, INT_MAX, INT_MAX, -1);
         }, kGraphicsPlane, 480, {0, 0, 479, 479}},
        {"line wholly off the screen", [](auto &) {
             zk::user_value(366, INT_MIN, INT_MAX, INT_MIN, INT_MIN, -1);
         }, kGraphicsPlane, 0},
        {"fill over the whole int range", [](auto &) {
             zk::user_value(359, INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0x40, 0xFF);
         }, kGraphicsPlane, kAll},
        {"fill of whole rows in the middle", [](auto &) {
             zk::user_value(359, -20, 20, 600, 10, 0x40, 0x40);
         }, kGraphicsPlane, 512 * 11, {0, 10, 511, 20}},
        {"fill with corners swapped, partly off", [](auto &) {
             zk::user_value(359, 9, 9, -5, -5, 0x40, 0x40);
         }, kGraphicsPlane, 100, {0, 0, 9, 9}},
        {"fill wholly off the screen", [](auto &) {
             zk::user_value(359, INT_MAX, INT_MAX, 600, 600, 0xFF, 0xFF);
         }, kGraphicsPlane, 0},
        {"button at the largest position", [](auto &) {
             zk::user_void(1065, INT_MAX, INT_MAX, " QUIT ", 1);
             zk::user_void(1065, INT_MAX - 3, 0, " QUIT ", 2);
         }, kTextPlane, 0},
        {"button at the smallest position", [](auto &) {
             zk::user_void(1065, INT_MIN, INT_MIN, " QUIT ", 2);
         }, kTextPlane, 0},
        {"button hanging over the corner", [](auto &) {
             zk::user_void(1065, 505, 470, " QUIT ", 2);
         }, kTextPlane, 70, {505, 470, 511, 479}},
        {"text at the largest cell", [](auto &) {
             zk::user_value(403, INT_MAX, INT_MAX, "ABC");
             zk::user_value(403, INT_MAX, 0, "ABC");
             zk::user_value(403, 0, INT_MAX, "ABC");
         }, kTextPlane, 0},
        {"message box at the largest position", [](auto &host) {
             host.queue(0, 0, KEY_EXECUTE);
             zk::user_void(1071, INT_MAX - 10, INT_MAX - 10, "CANCEL err!", "text");
         }, kTextPlane, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        tolvan::TestHost host;
        c.draw(host);
        const int set = host.count_set(c.plane);
        if (c.expected >= 0)
            EXPECT_EQ(set, c.expected);
        else
            EXPECT_GT(set, 0);
        EXPECT_EQ(host.count_set(c.plane, c.within), set) << "pixels outside " << c.within.x0
                                                          << "," << c.within.y0;
    }
}

TEST(TolvanScreen, CursorAtTheExtremesRendersWithoutOverflow) {
    tolvan::TestHost host;
    for (int v : {INT_MAX, INT_MIN, 508}) {
        zk::user_void(1011, v, v);
        auto rgb = tolvan::render_rgb(host.screen());
        EXPECT_EQ(rgb.size(), size_t(kAll) * 3);
    }
}

// Where the ink of a text through 403 falls, and which cells stay untouched.
struct TextCase {
    const char *name;
    int column, row;
    std::string text;
    Rect ink;   // every set pixel lies here (empty rect: nothing is set)
    int cells;  // how many 8-pixel columns of `ink` hold ink, from the left
};

TEST(TolvanScreen, TextLandsInItsCells) {
    const std::string long_prefix(300, ' ');
    const TextCase cases[] = {
        {"single byte at cell (2, 3)", 2, 3, "A", {16, 45, 23, 59}, 1},
        {"double byte takes two cells", 4, 1, "\202\240", {32, 15, 47, 29}, 2}, // あ
        {"a single byte after a double byte", 0, 0, "\202\240A", {0, 0, 23, 14}, 3},
        {"half-width katakana is one cell", 1, 0, "\312\331", {8, 0, 23, 14}, 2}, // ﾍﾙ
        {"starting left of the screen", -1, 0, "AB", {0, 0, 7, 14}, 1},
        {"a long text that reaches the screen from far left", -300, 5, long_prefix + "A",
         {0, 75, 7, 89}, 1},
        {"last cell of the screen", 63, 31, "AB", {504, 465, 511, 479}, 1},
        {"row 32 is below the screen", 0, 32, "A", {0, 0, -1, -1}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        tolvan::TestHost host;
        zk::user_value(403, c.column, c.row, c.text.c_str());
        const int set = host.count_set(kTextPlane);
        EXPECT_EQ(host.count_set(kTextPlane, c.ink), set);
        for (int cell = 0; cell < c.cells; ++cell) {
            const int64_t x = c.ink.x0 + cell * 8;
            EXPECT_GT(host.count_set(kTextPlane, {x, c.ink.y0, x + 7, c.ink.y1}), 0)
                << "no ink in cell " << cell;
        }
        if (c.cells == 0) {
            EXPECT_EQ(set, 0);
        }
    }
}

TEST(TolvanScreen, TextIsOpaqueInItsCellsAndLeavesOtherPlanes) {
    tolvan::TestHost host;
    zk::user_value(359, 0, 0, 511, 479, 0xFF, 0xFF);
    zk::user_value(403, 1, 1, " ");
    const Rect cell{8, 15, 15, 29};
    EXPECT_EQ(host.count_set(kTextPlane, cell), 0);          // a blank clears its cell
    EXPECT_EQ(host.count_set(kTextPlane), kAll - 8 * 15);    // and nothing else
    EXPECT_EQ(host.count_set(kGraphicsPlane), kAll);         // other planes kept
}

// Text drawn partly off the screen shows exactly the part of the same text, drawn whole, that
// falls on the screen: at every edge, 8 and 16 pixels a cell, plain and inverted.
TEST(TolvanScreen, TextCutAtAnEdgeIsTheWholeTextCut) {
    struct Edge {
        const char *name;
        int64_t dx, dy; // from where the whole text stands, (100, 100)
    };
    const Edge edges[] = {{"left", -103, 0}, {"right", 390, 0}, {"top", 0, -106},
                          {"bottom", 0, 374}, {"corner", -111, 369}};
    const std::string text = "A\202\240g"; // a single byte, あ, a descender
    for (int cell_width : {8, 16})
        for (bool inverted : {false, true})
            for (const Edge &e : edges) {
                SCOPED_TRACE(testing::Message() << e.name << ", cells " << cell_width
                                                << (inverted ? ", inverted" : ""));
                auto whole = std::make_unique<tolvan::Screen>();
                auto cut = std::make_unique<tolvan::Screen>();
                whole->text(100, 100, text, cell_width, inverted);
                cut->text(100 + e.dx, 100 + e.dy, text, cell_width, inverted);
                int differ = 0;
                for (int y = 0; y < tolvan::kScreenHeight; ++y)
                    for (int x = 0; x < tolvan::kScreenWidth; ++x) {
                        const int64_t sx = x - e.dx, sy = y - e.dy;
                        const bool on = sx >= 0 && sy >= 0 && sx < tolvan::kScreenWidth &&
                                        sy < tolvan::kScreenHeight;
                        differ += cut->at(x, y) != (on ? whole->at(int(sx), int(sy)) : 0);
                    }
                EXPECT_EQ(differ, 0);
            }
}

// Fills of rectangles whose rows end at every kind of chunk boundary of the fill's inner loop
// (one pixel, under and over 8, 16 and 64 bytes, one pixel narrower than the screen, the
// whole screen), at the left edge, the right edge and in between, then random ones; each with
// one of a few masks, a mask of nothing among them. Corners are on the screen, in order.
std::vector<Rect> fill_rectangles() {
    std::vector<Rect> rects = {{0, 0, 511, 479}, {0, 0, 510, 479}, {1, 0, 511, 479},
                               {0, 479, 511, 479}, {511, 0, 511, 479}, {0, 0, 0, 0},
                               {511, 479, 511, 479}, {1, 1, 510, 478}};
    const int widths[] = {1, 2, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65,
                          127, 128, 129, 200, 255, 256, 257, 448, 510, 511, 512};
    for (int w : widths)
        for (int x : {0, 1, 37, 512 - w}) {
            if (x + w > 512) continue;
            const int y = (w * 7 + x) % 470, h = w % 5 + 1;
            rects.push_back({x, y, x + w - 1, y + h - 1});
        }
    std::mt19937 random(20261226);
    for (int i = 0; i < 300; ++i) {
        const int x0 = int(random() % 512), y0 = int(random() % 480);
        const int x1 = x0 + int(random() % (512 - x0)), y1 = y0 + int(random() % (480 - y0));
        rects.push_back({x0, y0, x1, y1});
    }
    return rects;
}

struct Masks {
    uint8_t mask, value;
};
constexpr Masks kFillMasks[] = {{0x80, 0x80}, {0x40, 0x00}, {0x3F, 0x15}, {0xFF, 0xA5}, {0x00, 0xFF}};

// pixel = (pixel & ~mask) | (value & mask), a pixel at a time.
void fill_by_pixels(std::vector<uint8_t> &pixels, const Rect &r, Masks m) {
    for (int64_t y = r.y0; y <= r.y1; ++y)
        for (int64_t x = r.x0; x <= r.x1; ++x) {
            uint8_t &p = pixels[size_t(y * tolvan::kScreenWidth + x)];
            p = uint8_t((p & ~m.mask) | (m.value & m.mask));
        }
}

std::vector<uint8_t> random_pixels() {
    std::vector<uint8_t> pixels(kAll);
    std::mt19937 random(7);
    for (uint8_t &p : pixels) p = uint8_t(random());
    return pixels;
}

}  // namespace

namespace tolvan {
void PrintTo(const FillVersion &v, std::ostream *os) { *os << v.name; }
}  // namespace tolvan

namespace {

class FillVersions : public testing::TestWithParam<tolvan::FillVersion> {};

// Every version of the fills' inner loop gives the pixels of a pixel-at-a-time fill, over
// every rectangle one after another on random pixels, and writes nothing outside them.
TEST_P(FillVersions, GiveThePixelsOfAFillPixelByPixel) {
    const tolvan::FillVersion &v = GetParam();
    if (!v.runs) GTEST_SKIP() << "this processor cannot run the " << v.name << " version";
    std::vector<uint8_t> pixels = random_pixels(), expected = pixels;
    size_t n = 0;
    for (const Rect &r : fill_rectangles()) {
        const Masks m = kFillMasks[n++ % std::size(kFillMasks)];
        fill_by_pixels(expected, r, m);
        v.mask_rows(&pixels[size_t(r.y0 * tolvan::kScreenWidth + r.x0)], size_t(r.width()),
                    size_t(r.height()), tolvan::kScreenWidth, uint8_t(~m.mask),
                    uint8_t(m.value & m.mask));
        ASSERT_EQ(pixels, expected) << "rectangle (" << r.x0 << ", " << r.y0 << ") - (" << r.x1
                                    << ", " << r.y1 << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Tolvan, FillVersions, testing::ValuesIn(tolvan::fill_versions().begin(),
                                                                  tolvan::fill_versions().end()),
                         [](const auto &info) {
                             std::string name = info.param.name;
                             for (char &c : name) if (c == '-') c = '_';
                             return name;
                         });

// The screen's own fill (the best version, one call a rectangle) gives the same pixels,
// with corners in any order and partly off the screen.
TEST(TolvanScreen, FillGivesThePixelsOfAFillPixelByPixel) {
    auto screen = std::make_unique<tolvan::Screen>();
    std::vector<uint8_t> expected = random_pixels();
    std::copy(expected.begin(), expected.end(), screen->data());
    size_t n = 0;
    for (const Rect &r : fill_rectangles()) {
        const Masks m = kFillMasks[n++ % std::size(kFillMasks)];
        fill_by_pixels(expected, r, m);
        const Rect swapped{r.x1, r.y1, r.x0 == 0 ? -5 : r.x0, r.y0 == 0 ? -9 : r.y0};
        screen->fill(n % 2 ? r : swapped, m.mask, m.value);
        ASSERT_TRUE(std::equal(expected.begin(), expected.end(), screen->data()))
            << "rectangle (" << r.x0 << ", " << r.y0 << ") - (" << r.x1 << ", " << r.y1 << ")";
    }
}

}  // namespace
