// Numeric fields and labelled lines, read back from the texts the host was given (user
// services 402 and 403): cell placement in both cell sizes, blanks, sign placement, refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "text/text.h"
#include "tolvan/seam/test_host.h"

namespace {

// Must differ from 0, the value word expected with blanks, so the tests can tell a blank from a
// text drawn in the caller's value.
constexpr int32_t kValue = 77; // the caller's value word

// The defaulted comparison lets whole vectors of texts be compared, order included, and the stream
// operator makes a mismatch readable in the test output.
struct Drawn {
    int32_t value, dx; // value word, offset from x in cells
    std::string text;
    bool operator==(const Drawn &) const = default;
};
std::ostream &operator<<(std::ostream &os, const Drawn &d) {
    return os << "{" << d.value << ", " << d.dx << ", \"" << d.text << "\"}";
}

// Every 402 text, with the size flag, the unused word and y checked on the way.
std::vector<Drawn> drawn(const tolvan::TestHost &host, int32_t x, int32_t y, int32_t size) {
    // Dividing by the cell width, 16 or 8, lets one expected offset serve both sizes.
    const int32_t cell = size ? 16 : 8;
    std::vector<Drawn> out;
    for (const auto &call : host.calls_of(402)) {
        EXPECT_EQ(call.words.at(1), size);
        EXPECT_EQ(call.words.at(2), 0);
        EXPECT_EQ(call.words.at(4), y);
        // Negative in the twelve-digit field, which extends to the left of x: with 8-wide cells
        // and x = 200, a text at 112 has offset -88, cell -11.
        const int32_t dx = int32_t(call.words.at(3)) - x;
        EXPECT_EQ(dx % cell, 0) << "not on a cell";
        out.push_back({int32_t(call.words.at(0)), dx / cell, tolvan::texts_of(call).at(0)});
    }
    return out;
}

// The twelve-digit field as it reads: cells x - 12c .. x after every text is laid down.
// Blanks must come with the value word 0, everything else with the caller's.
std::string cells_read(const std::vector<Drawn> &texts) {
    // Index 12 is the cell at x and index 0 the one twelve cells to its left. A '.' left in the
    // result marks a cell that no text touched.
    std::string cells(13, '.');
    for (const Drawn &d : texts) {
        bool blank = d.text.find_first_not_of(' ') == std::string::npos;
        EXPECT_EQ(d.value, blank ? 0 : kValue) << d;
        // Later texts overwrite earlier ones, as on the screen: "001" and then two blanks at the
        // same cell read as "  1". A text outside the thirteen cells makes at() throw, which fails
        // the test.
        for (size_t i = 0; i < d.text.size(); ++i) cells.at(size_t(12 + d.dx) + i) = d.text[i];
    }
    return cells;
}

TEST(Putnum12, ReadsAsTheNumberRightAlignedInBothCellSizes) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The leading '.' means the thirteenth cell stays undrawn. It is needed when the sign finds no
    // free place among the twelve: -23456789012 has eleven digits and keeps its sign inside,
    // -123456789012 pushes it out. From 1e12 on, asterisks replace the digits but a minus is still
    // shown.
    struct Row {
        double v;
        const char *cells;
    } rows[] = {
        {5, ".           5"},
        {0, ".           0"},
        {1234, ".        1234"},
        {-100, ".        -100"},
        {-1234567, ".    -1234567"},
        {1005000000, ".  1005000000"},
        {-0.5, ".          -0"},
        {-23456789012, ".-23456789012"},
        {-123456789012, "-123456789012"},
        {999999999999.9, ".999999999999"}, // the fraction is dropped, not rounded
        {1e12, ".************"},
        {-5e15, "-************"},
        {nan, ".************"},
    };
    for (int32_t size : {0, 1}) {
        for (const Row &r : rows) {
            SCOPED_TRACE(testing::Message() << r.v << " size " << size);
            // A fresh host for each row keeps the recorded texts of one number out of the next.
            tolvan::TestHost host;
            EXPECT_EQ(Lib_putnum12(kValue, size, 300, 40, r.v), 0);
            EXPECT_EQ(cells_read(drawn(host, 300, 40, size)), r.cells);
        }
    }
}

// The number goes out as four groups of three digits, left to right, and leading zeros are covered
// afterwards. For 1234 the two empty groups are drawn as blanks, then "001" is drawn and two
// blanks laid over its zeros, then "234". For -23456789012 the "-" lands on the zero of "023".
// Drawing the cover before its group would leave the zeros visible.
TEST(Putnum12, DrawsEachGroupThenItsBlanksOrSign) {
    tolvan::TestHost host;
    EXPECT_EQ(Lib_putnum12(kValue, 0, 200, 10, 1234), 0);
    EXPECT_EQ(drawn(host, 200, 10, 0), (std::vector<Drawn>{{0, -11, "   "},
                                                           {0, -8, "   "},
                                                           {kValue, -5, "001"},
                                                           {0, -5, "  "},
                                                           {kValue, -2, "234"}}));
    host.clear_calls();
    EXPECT_EQ(Lib_putnum12(kValue, 1, 200, 10, -23456789012.0), 0);
    EXPECT_EQ(drawn(host, 200, 10, 1), (std::vector<Drawn>{{kValue, -11, "023"},
                                                           {kValue, -11, "-"},
                                                           {kValue, -8, "456"},
                                                           {kValue, -5, "789"},
                                                           {kValue, -2, "012"}}));
}

// One call with its expected return value and texts; the size is left open so that each case runs
// with both cell sizes.
struct FieldCase {
    const char *what;
    std::function<int32_t(int32_t size)> call; // draws at (100, 50)
    int32_t result;
    std::vector<Drawn> texts;
};

// Two kinds of failure are kept apart: a number too large for its field may still return 0 with
// fewer texts, or asterisks, while a type of 0 or 14 returns -1 and draws nothing. Where a sign
// cell exists it is drawn first, at offset 0, and the digits follow at offset 1.
TEST(NumericFields, Table) {
    const double inf = std::numeric_limits<double>::infinity();
    // Signed three-digit field: beyond three digits the sign is drawn alone. INT32_MIN is a case
    // of its own because its magnitude does not fit in an int32_t.
    auto num3s = [](int32_t n) {
        return [n](int32_t s) { return Lib_putnum3s(kValue, s, 100, 50, n); };
    };
    // This field has no sign cell, so -5 reads "005", and 1000 draws nothing yet still returns 0.
    auto num3 = [](int32_t n) {
        return [n](int32_t s) { return Lib_putnum3(kValue, s, 100, 50, n); };
    };
    // A fraction is cut, 123.75 giving 123, but one that close to the next whole number carries:
    // 0.9999996 gives 1. The inner lambda captures by value because it outlives this call's
    // parameters.
    auto numf = [](int32_t type, int32_t zero, double v) {
        return [=](int32_t s) { return Lib_putnumf(kValue, s, type, zero, 100, 50, v); };
    };
    const FieldCase cases[] = {
        {"3s -1000", num3s(-1000), 0, {{kValue, 0, "-"}}},
        {"3s 0", num3s(0), 0, {{kValue, 0, " "}, {kValue, 1, "000"}}},
        {"3s -42", num3s(-42), 0, {{kValue, 0, "-"}, {kValue, 1, "042"}}},
        {"3s most negative", num3s(INT32_MIN), 0, {{kValue, 0, "-"}}},
        {"3 -5", num3(-5), 0, {{kValue, 0, "005"}}},
        {"3 999", num3(999), 0, {{kValue, 0, "999"}}},
        {"3 1000", num3(1000), 0, {}},
        {"f 10 -5", numf(10, 0, -5.0), 0, {{kValue, 0, "-"}, {kValue, 1, "  5"}}},
        {"f 13 5", numf(13, 0, 5.0), 0, {{kValue, 0, " "}, {kValue, 1, "     5"}}},
        {"f 013 5", numf(13, 1, 5.0), 0, {{kValue, 0, " "}, {kValue, 1, "000005"}}},
        {"f 9 123", numf(9, 0, 123.75), 0, {{kValue, 0, " "}, {kValue, 1, "123"}}},
        {"f 2 carry", numf(2, 0, 0.9999996), 0, {{kValue, 0, " "}, {kValue, 1, "1"}}},
        {"f 8 99999999", numf(8, 1, 99999999.0), 0, {{kValue, 0, " "}, {kValue, 1, "99999999"}}},
        {"f type 0", numf(0, 0, 1.0), -1, {}},
        {"f type 14", numf(14, 0, 1.0), -1, {}},
        {"f type 1", numf(1, 0, -3.0), 0, {{kValue, 0, " "}}},
        {"f 9 from 1e8", numf(9, 0, 1e8), -1, {}},
        {"f 10 1e8", numf(10, 0, 1e8), 0, {{kValue, 0, " "}, {kValue, 1, "100000000"}}},
        {"f 13 -big",
         numf(13, 1, -123456789012.0),
         0,
         {{kValue, 0, "-"}, {kValue, 1, "123456789012"}}},
        {"f 11 carry",
         numf(11, 0, 123456789.9999996),
         0,
         {{kValue, 0, " "}, {kValue, 1, "123456790"}}},
        {"f 10 1e20", numf(10, 0, 1e20), 0, {{kValue, 0, " "}, {kValue, 1, "***"}}},
        {"f 12 -inf", numf(12, 0, -inf), 0, {{kValue, 0, "-"}, {kValue, 1, "*****"}}},
    };
    for (int32_t size : {0, 1}) {
        for (const FieldCase &c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << " size " << size);
            tolvan::TestHost host;
            EXPECT_EQ(c.call(size), c.result);
            EXPECT_EQ(drawn(host, 100, 50, size), c.texts);
        }
    }
}

TEST(NumericFields, RefuseAPositionOffTheScreen) {
    struct Pos {
        int32_t x, y;
    } refused[] = {{-1, 0}, {0, -1}, {512, 0}, {0, 480}};
    // One step outside each edge of a 512 by 480 screen; the refusal must come before any text is
    // drawn.
    for (Pos p : refused) {
        tolvan::TestHost host;
        EXPECT_EQ(Lib_putnum3s(kValue, 0, p.x, p.y, 1), -1);
        EXPECT_EQ(Lib_putnum3(kValue, 0, p.x, p.y, 1), -1);
        EXPECT_EQ(Lib_putnum12(kValue, 0, p.x, p.y, 1.0), -1);
        EXPECT_EQ(Lib_putnumf(kValue, 0, 5, 0, p.x, p.y, 1.0), -1);
        EXPECT_TRUE(host.calls_of(402).empty());
    }
    tolvan::Options old_host;
    old_host.legacy_host = true; // the sizes come from 317 / 318
    tolvan::TestHost legacy(old_host);
    // The last position accepted. Just the starting point is tested against the screen: three
    // cells from x = 511 run past the width, and the call still succeeds.
    EXPECT_EQ(Lib_putnum3(kValue, 0, 511, 479, 1), 0);
}

// The width and the height are both asked at every call, before the position is compared:
// also when x alone already refuses it (x < 0 or x >= width), and on a host that answers
// only the older size services.
TEST(NumericFields, AskBothSizesBeforeComparing) {
    const std::function<int32_t(int32_t x, int32_t y)> routines[] = {
        [](int32_t x, int32_t y) { return Lib_putnum3s(kValue, 0, x, y, 1); },
        [](int32_t x, int32_t y) { return Lib_putnum3(kValue, 0, x, y, 1); },
        [](int32_t x, int32_t y) { return Lib_putnum12(kValue, 0, x, y, 1.0); },
        [](int32_t x, int32_t y) { return Lib_putnumf(kValue, 0, 5, 0, x, y, 1.0); },
    };
    struct Pos {
        int32_t x, y;
    } refused[] = {{-1, 0}, {-1, 480}, {512, 0}, {512, -1}, {0, -1}, {0, 480}};
    for (bool legacy : {false, true}) {
        tolvan::Options options;
        options.legacy_host = legacy;
        // A legacy host is asked for each size twice, the newer service first and its older
        // counterpart right after it, hence four codes instead of two.
        const std::vector<int32_t> sizes =
            legacy ? std::vector<int32_t>{326, 317, 327, 318} : std::vector<int32_t>{326, 327};
        for (const auto &routine : routines) {
            for (Pos p : refused) {
                SCOPED_TRACE(testing::Message()
                             << "legacy " << legacy << " at " << p.x << ", " << p.y);
                tolvan::TestHost host(options);
                EXPECT_EQ(routine(p.x, p.y), -1);
                // Comparing the full list also proves that a refused call uses no service besides
                // the size requests.
                EXPECT_EQ(host.codes(), sizes);
            }
            tolvan::TestHost host(options);
            EXPECT_EQ(routine(511, 479), 0);
            std::vector<int32_t> codes = host.codes();
            // An accepted call goes on to draw, so the list is cut to its beginning before it is
            // compared.
            codes.resize(sizes.size());
            EXPECT_EQ(codes, sizes) << "legacy " << legacy;
        }
    }
}

TEST(NumericFields, StopAtTheFirstTextTheHostRefuses) {
    tolvan::TestHost host;
    int n = 0;
    // The second text is answered with a non-zero word, which the routines must take as a refusal;
    // n counts the texts attempted.
    host.answer(402, [&](ServiceBlock &b) { b.word[0] = ++n == 2 ? 5 : 0; });
    // 1234 normally takes five texts, so n == 2 shows that the remaining three were not tried.
    EXPECT_EQ(Lib_putnum12(kValue, 0, 200, 10, 1234), -1);
    EXPECT_EQ(n, 2);
    n = 0;
    EXPECT_EQ(Lib_putnum3s(kValue, 0, 200, 10, 12), -1);
    EXPECT_EQ(n, 2);
    // Starting from 1 makes the very first text the refused one; n == 2 then means a single
    // attempt.
    n = 1;
    EXPECT_EQ(Lib_putnumf(kValue, 0, 5, 0, 200, 10, 1.0), -1);
    EXPECT_EQ(n, 2);
}

// ---- Lines at a character cell ----------------------------------------------------------

std::vector<std::string> lines(const tolvan::TestHost &host, int32_t column, int32_t row) {
    std::vector<std::string> out;
    for (const auto &call : host.calls_of(403)) {
        EXPECT_EQ(call.words.at(0), column);
        EXPECT_EQ(call.words.at(1), row);
        out.push_back(tolvan::texts_of(call).at(0));
    }
    return out;
}

TEST(Putelapsed, ClearsThenShowsTheLabelAndMilliseconds) {
    // Kept in a named string because a row below stores its c_str() pointer.
    const std::string blank(30, ' '), long_label(70, 'L');
    // Every row fits ticks times 0.8138, cut toward zero: 52 gives 42.3 and so 42, and 1 << 20
    // gives 853331. The label is right-aligned in ten places and the number, after a space, in
    // four; longer ones widen the line until it is cut at 59 characters.
    struct Row {
        int32_t ticks;
        const char *label;
        int32_t ms;
        std::string line;
    } rows[] = {
        {10000, "run", 8138, "       run 8138(msec)"},
        {1, "run", 0, "       run    0(msec)"},
        {52, "fit", 42, "       fit   42(msec)"},
        {1 << 20, "t", 853331, "         t 853331(msec)"},
        {-10000, "t", -8138, "         t -8138(msec)"},
        {5, "elapsed time", 4, "elapsed time    4(msec)"},
        {5, long_label.c_str(), 4, std::string(59, 'L')}, // cut at the line's end
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.line);
        tolvan::TestHost host;
        host.answer(807, r.ticks);
        EXPECT_EQ(Lib_putelapsed(3, 7, r.label), r.ms);
        // The order matters: thirty blanks go to the same cell first, then the new line.
        EXPECT_EQ(lines(host, 3, 7), (std::vector<std::string>{blank, r.line}));
    }
}

TEST(Putlabel, CopiesTheTextAndPassesBackTheResult) {
    tolvan::TestHost host;
    // An arbitrary non-zero answer, handed back unchanged here, whereas the numeric fields turn a
    // refusal into -1.
    host.answer(403, 9);
    // The label is plain text, not a format: its percent signs must come out as written.
    EXPECT_EQ(Lib_putlabel(1, 2, "100% %d"), 9);
    EXPECT_EQ(Lib_putlabelnum(1, 2, "n=", -7), 9);
    // 58 letters and "123" make 61 characters; the line holds 59, so the number is cut to its
    // first digit.
    EXPECT_EQ(Lib_putlabelnum(1, 2, std::string(58, 'a').c_str(), 123), 9);
    EXPECT_EQ(Lib_putlabel(1, 2, std::string(100, 'b').c_str()), 9);
    EXPECT_EQ(lines(host, 1, 2),
              (std::vector<std::string>{"100% %d", "n=-7", std::string(58, 'a') + "1",
                                        std::string(59, 'b')}));
}

} // namespace
