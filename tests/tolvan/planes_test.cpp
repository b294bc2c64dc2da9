// The host's screen: whatever coordinates the module sends, nothing is written outside the
// frame and nothing overflows; text lands in its 8 × 15 cells.
// The case tables below are laid out by hand, one case a line.
// clang-format off
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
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

}  // namespace
