// Whole runs of zenthrak: EXEC with and without a usable fit, the curve against the dots,
// EXEC twice, presses next to the confirmation button, and no host memory left at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 512, kHeight = 480;
constexpr uint8_t kTextPlane = 0x80, kGraphicsPlane = 0x40;

std::string read_file(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Frame {
    std::vector<uint8_t> pixels;
    uint8_t at(int x, int y) const { return pixels[size_t(y) * kWidth + x]; }
    int count(uint8_t plane, int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) n += (at(x, y) & plane) != 0;
        return n;
    }
    int count(uint8_t plane) const { return count(plane, 0, 0, kWidth - 1, kHeight - 1); }
    std::vector<uint8_t> plane(uint8_t bit) const {
        std::vector<uint8_t> out(pixels.size());
        for (size_t i = 0; i < pixels.size(); ++i) out[i] = pixels[i] & bit;
        return out;
    }
};

Frame read_pgm(const fs::path &path) {
    std::string data = read_file(path);
    const std::string header = "P5\n512 480\n255\n";
    EXPECT_EQ(data.substr(0, header.size()), header) << path;
    Frame f;
    f.pixels.assign(size_t(kWidth) * kHeight, 0);
    if (data.size() == header.size() + f.pixels.size())
        std::copy(data.begin() + long(header.size()), data.end(), f.pixels.begin());
    else
        ADD_FAILURE() << "not a whole dump: " << path;
    return f;
}

// One run of a script of this folder.
struct Played {
    int status = -1;
    fs::path dir;
    std::vector<std::string> trace;
    std::string errors;

    Frame dump(const std::string &name) const { return read_pgm(dir / name); }
    // The trace lines of one user service, in order.
    std::vector<std::string> calls(int code) const {
        std::vector<std::string> out;
        const std::string tag = "\"code\":" + std::to_string(code) + ",";
        for (const auto &line : trace)
            if (line.find(tag) != std::string::npos && line.find("\"entry\":\"user\"") != std::string::npos)
                out.push_back(line);
        return out;
    }
    // Index of the first trace line at or after `from` holding every piece; npos if none.
    size_t find(std::initializer_list<std::string> pieces, size_t from = 0) const {
        for (size_t i = from; i < trace.size(); ++i) {
            bool all = true;
            for (const auto &p : pieces) all = all && trace[i].find(p) != std::string::npos;
            if (all) return i;
        }
        return std::string::npos;
    }
};

Played play(const std::string &script) {
    Played run;
    // A folder for each test, since tests may run side by side.
    const auto *test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    std::replace(name.begin(), name.end(), '/', '_');
    run.dir = fs::path(E2E_OUT) / ("application_" + name);
    fs::remove_all(run.dir);
    fs::create_directories(run.dir);
    std::string command = "cd '" + run.dir.string() + "' && '" + ZENTHRAK_BINARY +
                          "' --script '" + E2E_DIR + "/" + script + ".script'" +
                          " --trace trace.jsonl --dump final.pgm 2> errors.txt";
    int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::istringstream lines(read_file(run.dir / "trace.jsonl"));
    for (std::string line; std::getline(lines, line);) run.trace.push_back(line);
    run.errors = read_file(run.dir / "errors.txt");
    return run;
}

// The numbers of a trace line's argument list.
std::vector<long> numbers(const std::string &line) {
    std::vector<long> out;
    size_t open = line.find("\"args\":[");
    if (open == std::string::npos) return out;
    open += 8;
    std::stringstream s(line.substr(open, line.find(']', open) - open));
    for (std::string item; std::getline(s, item, ',');) out.push_back(std::stol(item));
    return out;
}

const std::string kErrorLine = "\"args\":[1,28,\"Lib_calcline ERR!      \"]";
// The error line's cells (column 1 to 23 of row 28) and the confirmation button.
constexpr int kErrX0 = 8, kErrY0 = 28 * 15, kErrX1 = 24 * 8 - 1, kErrY1 = 29 * 15 - 1;
constexpr int kButtonX0 = 430, kButtonY0 = 0, kButtonX1 = 507, kButtonY1 = 21;

void expect_clean_end(const Played &run) {
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "") << "the host reported problems (held blocks among them)";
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
    Played run = play(k.script);
    expect_clean_end(run);
    EXPECT_NE(run.find({"\"code\":403", kErrorLine}), std::string::npos);
    EXPECT_TRUE(run.calls(354).empty());

    Frame waiting = run.dump("waiting.pgm");
    EXPECT_GT(waiting.count(kTextPlane, kErrX0, kErrY0, kErrX1, kErrY1), 50);
    EXPECT_GT(waiting.count(kTextPlane, kButtonX0, kButtonY0, kButtonX1, kButtonY1), 100);
    EXPECT_EQ(waiting.count(kGraphicsPlane), k.dots); // the dots and nothing more
    EXPECT_EQ(waiting.count(kTextPlane, 0, 23, kWidth - 1, kErrY0 - 1), 0);

    Frame end = run.dump("final.pgm");
    EXPECT_EQ(end.count(kTextPlane, kErrX0, kErrY0, kErrX1, kErrY1), 0);
    EXPECT_EQ(end.count(kGraphicsPlane), 0);
}

INSTANTIATE_TEST_SUITE_P(Runs, FailingFit,
                         testing::Values(FailingRun{"exec_at_start", 0},
                                         FailingRun{"vertical", 3}),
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
    Played run = play("parabola");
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

    Frame first = run.dump("first.pgm"), second = run.dump("second.pgm");
    EXPECT_GT(first.count(kGraphicsPlane), 300);
    EXPECT_EQ(first.plane(kGraphicsPlane), second.plane(kGraphicsPlane));
    EXPECT_EQ(run.dump("final.pgm").count(kGraphicsPlane), 0);
}

TEST(Parabola, PressesNextToTheButtonDoNothing) {
    Played run = play("parabola");
    // The button is first drawn pressed right after the report at its bottom-right corner
    // (and the cursor's move to it).
    size_t corner = run.find({"\"code\":1006", "\"args\":[508,22]", "\"result\":1"});
    size_t pressed = run.find({"\"code\":1065", "\"args\":[430,0,\"  確認  \",2]"});
    ASSERT_NE(corner, std::string::npos);
    EXPECT_EQ(pressed, corner + 2);
    for (const char *off : {"[429,10]", "[509,10]", "[470,23]", "[300,300]"})
        EXPECT_LT(run.find({"\"code\":1006", off}), corner) << off;
    Frame first = run.dump("first.pgm"); // after the four presses beside it
    EXPECT_GT(first.count(kTextPlane, kButtonX0, kButtonY0, kButtonX1, kButtonY1), 100);
    // The second display ends on the cancel key at the top-left corner.
    size_t second = run.find({"\"code\":1006", "\"args\":[430,0]", "\"result\":2"});
    EXPECT_EQ(run.find({"\"code\":1065", "\"args\":[430,0,\"  確認  \",2]"}, pressed + 1),
              second + 2);
}

// ---- 512 dots -------------------------------------------------------------------------------

TEST(Dots512, TheFitRunsOnEveryDotAndFollowsThem) {
    Played run = play("dots512");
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

}  // namespace
