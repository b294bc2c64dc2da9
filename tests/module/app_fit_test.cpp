// EXEC: the dots again, the fit, the curve or the error line, the confirmation button.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/app.h"
#include "tolvan/seam/test_host.h"
#include "tests/support/case_names.h"

namespace {

constexpr int kConfirmX = 470, kConfirmY = 10; // on the button at (430, 0)

// Overwrites the count and the leading entries of the global app_dots; entries past the new count
// keep what an earlier test left. The list has to fit the array, since nothing here checks its
// length.
void set_dots(std::vector<Dot> dots) {
    app_dots.count = int32_t(dots.size());
    for (size_t i = 0; i < dots.size(); ++i) app_dots.dots[i] = dots[i];
}

TEST(FitAndDisplay, DrawsTheCurveThenHoldsItWithTheButton) {
    tolvan::TestHost host;
    set_dots({{100, 200}, {200, 100}, {300, 200}});
    // Queued before the call, because fit_and_display takes its pen reports from this queue while
    // it runs.
    host.queue(kConfirmX, kConfirmY, KEY_EXECUTE);
    fit_and_display();
    std::vector<int32_t> codes = host.codes();
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.front(), 1012);
    EXPECT_EQ(host.calls_of(352).size(), 3u);
    // y = 0.01x² - 4x + 500 stays on the screen for x = 6..394: 388 pieces.
    EXPECT_EQ(host.calls_of(354).size(), 388u);
    EXPECT_TRUE(host.calls_of(403).empty());
    // 1011 carries the position of the confirming press, so it must match the queued report.
    auto shown = host.calls_of(1011);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].args[0].number, 470);
    EXPECT_EQ(shown[0].args[1].number, 10);
    auto labels = host.calls_of(1065);
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0].args[0].number, 430);
    EXPECT_EQ(labels[0].args[1].number, 0);
    EXPECT_EQ(tolvan::texts_of(labels[0]).at(0), "  確認  ");
    // The fit keeps its own floating-point copy of the dots, while app_dots still counts three
    // afterwards.
    EXPECT_EQ(app_fit.points[1].x, 200.0);
    EXPECT_EQ(app_fit.points[1].y, 100.0);
    EXPECT_EQ(app_dots.count, 3);
    EXPECT_EQ(host.blocks_held(), 0u);
    EXPECT_TRUE(host.screen().cursor.shown);
}

// Each way the fit fails writes the same line, draws no curve, and the button follows.
struct FailCase {
    const char *name;
    std::vector<Dot> dots;
    bool no_memory;
};
PRINT_BY_NAME(FailCase)

class FitFails : public testing::TestWithParam<FailCase> {};

TEST_P(FitFails, WritesTheErrorLineAndStillWaitsForTheButton) {
    const FailCase &k = GetParam();
    tolvan::TestHost host;
    set_dots(k.dots);
    // This case uses the same three dots that fit in the test above, so the refused allocation
    // alone causes the error line.
    if (k.no_memory) host.fail_alloc(1, true);
    host.queue(200, 200, KEY_EXECUTE); // off the button: ignored
    host.queue(kConfirmX, kConfirmY, KEY_CANCEL);
    fit_and_display();
    auto lines = host.calls_of(403);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].args[0].number, 1);
    EXPECT_EQ(lines[0].args[1].number, 28);
    EXPECT_EQ(tolvan::texts_of(lines[0]).at(0), "Lib_calcline ERR!      ");
    EXPECT_TRUE(host.calls_of(354).empty());
    // The dots are plotted even when the fit fails: none for no_dots, three for the other two
    // cases.
    EXPECT_EQ(host.calls_of(352).size(), k.dots.size());
    // One 1006 for each queued report, which shows that the press at (200, 200) was read and
    // passed over.
    EXPECT_EQ(host.calls_of(1006).size(), 2u);
    EXPECT_EQ(host.blocks_held(), 0u);
}

// In the vertical case x is 250 for all three dots, so no single y = f(x) passes through them.
INSTANTIATE_TEST_SUITE_P(
    Ways, FitFails,
    testing::Values(FailCase{"no_dots", {}, false},
                    FailCase{"one_vertical_line", {{250, 50}, {250, 300}, {250, 400}}, false},
                    FailCase{"no_memory", {{100, 200}, {200, 100}, {300, 200}}, true}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
