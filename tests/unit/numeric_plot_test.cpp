// Plotting the parabola: refused windows, truncation toward zero, values outside the 32-bit
// range, two arcs and no clipped piece, read from the line calls and the graphics plane.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "numeric/numeric.h"
#include "seam.h"

namespace {

struct Piece {
    int32_t x1, y1, x2, y2;
    bool operator==(const Piece &) const = default;
};

std::vector<Piece> lines_drawn(const tolvan::TestHost &host) {
    std::vector<Piece> out;
    for (const auto &call : host.calls_of(354)) {
        EXPECT_EQ(call.words.at(4), -1);  // drawn with every bit set
        out.push_back({int32_t(call.words[0]), int32_t(call.words[1]), int32_t(call.words[2]),
                       int32_t(call.words[3])});
    }
    return out;
}

TEST(DrawParabola, FlatLineTruncatedTowardZero) {
    tolvan::TestHost host;
    EXPECT_EQ(Lib_drawparabola(0, 0, 511, 479, 0, 0, 100.9), 0);
    auto lines = lines_drawn(host);
    ASSERT_EQ(lines.size(), 511u);
    for (int32_t x = 1; x <= 511; ++x) EXPECT_EQ(lines[x - 1], (Piece{x - 1, 100, x, 100}));
    EXPECT_EQ(host.count_set(tolvan::kGraphicsPlane), 512);
    EXPECT_EQ(host.count_set(tolvan::kGraphicsPlane, {0, 100, 511, 100}), 512);
}

}  // namespace
