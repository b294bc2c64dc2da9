// Whole runs of zenthrak: EXEC with and without a usable fit, the curve against the dots,
// EXEC twice, presses next to the confirmation button, and no host memory left at the end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_run.h"

namespace {

using namespace e2e;

constexpr int kWidth = 512;

// A script of this folder played in a folder of its own, with its trace at hand.
struct Played {
    Outcome outcome;
    std::vector<std::string> trace;

    // Index of the first trace line at or after `from` holding every piece; npos if none.
    size_t find(std::initializer_list<std::string> pieces, size_t from = 0) const {
        for (size_t i = from; i < trace.size(); ++i) {
            bool all = true;
            for (const auto &p : pieces) all = all && trace[i].find(p) != std::string::npos;
            if (all) return i;
        }
        return std::string::npos;
    }
    Frame frame(const std::string &name) const { return outcome.frame(name); }
};

Played play_script(const std::string &folder, const std::string &script_name) {
    Played p{play("application_" + folder, script_name + ".script"), {}};
    p.trace = p.outcome.trace();
    return p;
}

// The numbers of a trace line's argument list.
std::vector<long> numbers(const std::string &line) {
    std::vector<long> out;
    std::stringstream s(between(line, "\"args\":[", "]"));
    for (std::string item; std::getline(s, item, ',');) out.push_back(std::stol(item));
    return out;
}

bool same_graphics(const Frame &a, const Frame &b) {
    if (a.pixels.size() != b.pixels.size()) return false;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        if ((a.pixels[i] ^ b.pixels[i]) & kGraphics) return false;
    return true;
}

const std::string kErrorLine = "\"args\":[1,28,\"Lib_calcline ERR!      \"]";
// The error line's cells (column 1 to 23 of row 28) and the confirmation button.
constexpr int kErrX0 = 8, kErrY0 = 28 * 15, kErrX1 = 24 * 8 - 1, kErrY1 = 29 * 15 - 1;
constexpr int kButtonX0 = 430, kButtonY0 = 0, kButtonX1 = 507, kButtonY1 = 21;

void expect_clean_end(const Played &run) {
    EXPECT_EQ(run.outcome.status, 0) << run.outcome.err;
    EXPECT_EQ(run.outcome.err, "") << "the host reported problems (held blocks among them)";
    EXPECT_NE(run.find({"\"entry\":\"finish\"", "\"args\":[0]"}), std::string::npos);
}

// ---- A fit that fails: the error line, no curve, the button waiting -----------------------

struct FailingRun {
    const char *script;
    int dots;
};
void PrintTo(const FailingRun &k, std::ostream *os) { *os << k.script; }

class FailingFit : public testing::TestWithParam<FailingRun> {};

TEST_P(FailingFit, ShowsTheErrorLineAndNoCurveUntilTheButtonIsPressed) {
    const FailingRun &k = GetParam();
    Played run = play_script(k.script, k.script);
    expect_clean_end(run);
    EXPECT_NE(run.find({"\"code\":403", kErrorLine}), std::string::npos);
    EXPECT_TRUE(args_of(run.trace, 354).empty());

    Frame waiting = run.frame("waiting.pgm");
    EXPECT_GT(waiting.count(kText, kErrX0, kErrY0, kErrX1, kErrY1), 50);
    EXPECT_GT(waiting.count(kText, kButtonX0, kButtonY0, kButtonX1, kButtonY1), 100);
    EXPECT_EQ(waiting.count(kGraphics), k.dots); // the dots and nothing more
    EXPECT_EQ(waiting.count(kText, 0, 23, kWidth - 1, kErrY0 - 1), 0);

    Frame end = run.frame("final.pgm");
    EXPECT_EQ(end.count(kText, kErrX0, kErrY0, kErrX1, kErrY1), 0);
    EXPECT_EQ(end.count(kGraphics), 0);
}

INSTANTIATE_TEST_SUITE_P(Runs, FailingFit,
                         testing::Values(FailingRun{"exec_at_start", 0}, FailingRun{"vertical", 3},
                                         FailingRun{"two_columns", 3}),
                         [](const auto &info) { return std::string(info.param.script); });

// ---- Three dots on a parabola ---------------------------------------------------------------

// The pieces of the curve drawn between two trace lines, by the column each ends at:
// (x - 1, Y(x - 1), x, Y(x), value).
std::map<long, std::vector<long>> pieces(const Played &run, size_t from, size_t to) {
    std::map<long, std::vector<long>> out;
    for (size_t i = from; i < to && i < run.trace.size(); ++i)
        if (run.trace[i].find("\"code\":354,") != std::string::npos) {
            std::vector<long> p = numbers(run.trace[i]);
            if (p.size() == 5) out[p[2]] = p;
        }
    return out;
}

TEST(Parabola, PassesEachDotAndIsDrawnAlikeTwice) {
    Played run = play_script("parabola_curve", "parabola");
    expect_clean_end(run);
    size_t first_exec = run.find({"\"code\":1012"});
    size_t second_exec = run.find({"\"code\":1012"}, first_exec + 1);
    ASSERT_NE(second_exec, std::string::npos);
    auto curve = pieces(run, first_exec, second_exec);
    for (auto [x, y] : {std::pair{100L, 200L}, {200L, 100L}, {300L, 200L}}) {
        ASSERT_EQ(curve.count(x), 1u) << "no piece of the curve reaches x = " << x;
        EXPECT_LE(std::abs(curve[x][3] - y), 1) << "at x = " << x;
    }
    EXPECT_EQ(run.find({"\"code\":403", kErrorLine}), std::string::npos);

    Frame first = run.frame("first.pgm"), second = run.frame("second.pgm");
    EXPECT_GT(first.count(kGraphics), 300);
    EXPECT_TRUE(same_graphics(first, second));
    EXPECT_EQ(run.frame("final.pgm").count(kGraphics), 0);
}

TEST(Parabola, PressesNextToTheButtonDoNothing) {
    Played run = play_script("parabola_presses", "parabola");
    // The button is first drawn pressed right after the report at its bottom-right corner
    // (and the cursor's move to it).
    size_t corner = run.find({"\"code\":1006", "\"args\":[508,22]", "\"result\":1"});
    size_t pressed = run.find({"\"code\":1065", "\"args\":[430,0,\"  確認  \",2]"});
    ASSERT_NE(corner, std::string::npos);
    EXPECT_EQ(pressed, corner + 2);
    for (const char *off : {"[429,10]", "[509,10]", "[470,23]", "[300,300]"})
        EXPECT_LT(run.find({"\"code\":1006", off}), corner) << off;
    Frame first = run.frame("first.pgm"); // after the four presses beside it
    EXPECT_GT(first.count(kText, kButtonX0, kButtonY0, kButtonX1, kButtonY1), 100);
    // The second display ends on the cancel key at the top-left corner.
    size_t second = run.find({"\"code\":1006", "\"args\":[430,0]", "\"result\":2"});
    EXPECT_EQ(run.find({"\"code\":1065", "\"args\":[430,0,\"  確認  \",2]"}, pressed + 1),
              second + 2);
}

// ---- 512 dots -------------------------------------------------------------------------------

TEST(Dots512, TheFitRunsOnEveryDotAndFollowsThem) {
    Played run = play_script("dots512", "dots512");
    expect_clean_end(run);
    size_t exec = run.find({"\"code\":1012"});
    ASSERT_NE(exec, std::string::npos);
    size_t replotted = 0;
    for (size_t i = exec; i < run.trace.size(); ++i)
        replotted += run.trace[i].find("\"code\":352,") != std::string::npos;
    EXPECT_EQ(replotted, 512u);
    EXPECT_EQ(run.find({"\"code\":403", kErrorLine}), std::string::npos);
    auto curve = pieces(run, exec, run.trace.size());
    EXPECT_EQ(curve.size(), size_t(kWidth - 1)); // the whole curve is on the screen
    for (auto &[x, piece] : curve) {
        long dot_y = long(0.002 * double(x - 256) * double(x - 256) + 100);
        EXPECT_LE(std::abs(piece[3] - dot_y), 2) << "x = " << x;
    }
}

} // namespace
