// The host's console stream (563) and text at a pixel position (402), read from the text
// plane: the running cursor, Shift-JIS pairs kept whole, new lines, wrapping and scrolling.
#include <gtest/gtest.h>

#include <string>

#include "host/host.h"
#include "text/text.h"
#include "tolvan/seam/test_host.h"

namespace {

using tolvan::kCellHeight;
using tolvan::kCellWidth;
using tolvan::kTextPlane;

void send(const std::string &bytes) {
    for (char c : bytes) Lib_putchar(c);
}

// Text-plane pixels set in the console cell (column, row), `cells` cells wide.
int ink(const tolvan::TestHost &host, int column, int row, int cells = 1) {
    return host.count_set(kTextPlane,
                          {column * kCellWidth, row * kCellHeight,
                           (column + cells) * kCellWidth - 1, (row + 1) * kCellHeight - 1});
}

TEST(Console, CharactersFollowARunningCursor) {
    tolvan::TestHost host;
    send("AB\nC");
    EXPECT_GT(ink(host, 0, 0), 0);
    EXPECT_GT(ink(host, 1, 0), 0);
    EXPECT_EQ(ink(host, 2, 0), 0);
    EXPECT_GT(ink(host, 0, 1), 0);
    EXPECT_EQ(host.host().console().column, 1);
    EXPECT_EQ(host.host().console().row, 1);
    send("\rD"); // back to the start of the row: D covers C
    EXPECT_EQ(host.host().console().column, 1);
}

TEST(Console, ShiftJisPairIsDrawnWholeAndWrapsAsOne) {
    tolvan::TestHost host;
    send(std::string(63, '-'));
    send("\202"); // a lead byte alone draws nothing yet
    EXPECT_EQ(host.host().console().column, 63);
    EXPECT_EQ(ink(host, 63, 0), 0);
    send("\240"); // the hiragana A needs two cells: the next row
    EXPECT_EQ(ink(host, 63, 0), 0);
    EXPECT_GT(ink(host, 0, 1, 2), 0);
    EXPECT_EQ(host.host().console().column, 2);
    send("\202\n"); // a lead byte before a control byte stands alone
    EXPECT_EQ(host.host().console().row, 2);
}

TEST(Console, ScrollsTheTextPlaneAtTheLastRow) {
    tolvan::TestHost host;
    host.screen().fill({0, 0, 511, 479}, 0x3F, 0x21); // a gray image beneath stays put
    send("X");
    for (int i = 0; i < tolvan::kConsoleRows - 1; ++i) send("\n");
    send("Y");
    const int x_ink = ink(host, 0, 0);
    EXPECT_GT(x_ink, 0);
    send("\n"); // one row up: X leaves, Y is on the row before the last
    EXPECT_EQ(ink(host, 0, 0), 0);
    EXPECT_GT(ink(host, 0, tolvan::kConsoleRows - 2), 0);
    EXPECT_EQ(ink(host, 0, tolvan::kConsoleRows - 1), 0);
    EXPECT_EQ(host.host().console().row, tolvan::kConsoleRows - 1);
    EXPECT_EQ(host.pixel(3, 3) & 0x3F, 0x21);
}

TEST(Console, TheFrontEndsEchoGetsUtf8AndTheFlush) {
    tolvan::TestHost host;
    std::string echoed;
    int flushes = 0;
    host.host().set_console_echo({[&](std::string_view utf8) { echoed += utf8; },
                                  [&] { ++flushes; }});
    send("a=\202\240\n");
    EXPECT_EQ(flushes, 0);
    Lib_user561();
    EXPECT_EQ(echoed, "a=\xE3\x81\x82\n");
    EXPECT_EQ(flushes, 1);
    EXPECT_EQ(Lib_user567(5), 1); // always ready: no bracket around an output
}

TEST(TextAtPixel, CellsOfEightOrSixteenPixelsAndValueZeroErases) {
    const int x = 100, y = 60;
    for (int32_t size : {0, 1}) {
        SCOPED_TRACE(size);
        tolvan::TestHost host;
        const int width = 3 * (size ? 16 : 8);
        ASSERT_EQ(Lib_putnum3(1, size, x, y, 888), 0);
        auto inside = [&](int x0, int x1) {
            return host.count_set(kTextPlane, {x0, y, x1, y + kCellHeight - 1});
        };
        EXPECT_GT(inside(x + width - 8, x + width - 1), 0); // the last digit's right part
        EXPECT_EQ(host.count_set(kTextPlane), inside(x, x + width - 1));
        ASSERT_EQ(Lib_putnum3(0, size, x, y, 888), 0);
        EXPECT_EQ(host.count_set(kTextPlane), 0);
    }
}

} // namespace
