// The one output writer on its own: what a replacement keeps, what changes between the check
// and the write do, the bound, and the temporary files a signal's handler removes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/xattr.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tolvan/files/output_file.h"

namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void put(const fs::path &path, const std::string &text) { std::ofstream(path) << text; }

// The hidden temporary files in `folder`.
std::vector<std::string> temporaries(const fs::path &folder) {
    std::vector<std::string> names;
    for (auto &e : fs::directory_iterator(folder))
        if (e.path().filename().string().rfind(".", 0) == 0)
            names.push_back(e.path().filename().string());
    return names;
}

struct OutputFileTest : testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::path(testing::TempDir()) /
              ("output_file_" +
               std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        tolvan::close_output_plan();
        tolvan::set_output_bound(tolvan::kDefaultOutputBound, nullptr);
    }
    // Checks `path` and keeps its target for the write, as the check before a run does.
    void plan(const fs::path &path) {
        tolvan::OutputTarget target;
        std::string why;
        ASSERT_TRUE(tolvan::find_output(path.string(), target, why)) << why;
        tolvan::plan_output(std::move(target));
    }
};

// Mode and user.* attributes stay; the temporary file beside it has a random name each time,
// is not readable by others while it is written, and is gone after the commit.
TEST_F(OutputFileTest, AReplacementKeepsWhatTheFileWas) {
    const fs::path file = dir / "kept.pgm";
    put(file, "old");
    fs::permissions(file, fs::perms(0640));
    const bool attributes = setxattr(file.c_str(), "user.note", "kept", 4, 0) == 0;

    std::vector<std::string> names;
    for (int round = 0; round < 2; ++round) {
        tolvan::OutputFile out;
        std::string why;
        ASSERT_TRUE(out.open(file.string(), why)) << why;
        const auto now = temporaries(dir);
        ASSERT_EQ(now.size(), 1u);
        EXPECT_TRUE(std::regex_match(now[0], std::regex(R"(\.kept\.pgm\.[0-9a-f]{16}\.tmp)")))
            << now[0];
        EXPECT_EQ(fs::status(dir / now[0]).permissions() & fs::perms::others_all, fs::perms::none);
        names.push_back(now[0]);
        ASSERT_TRUE(out.write("new " + std::to_string(round)));
        ASSERT_TRUE(out.commit(why)) << why;
    }
    EXPECT_NE(names[0], names[1]);
    EXPECT_TRUE(temporaries(dir).empty());
    EXPECT_EQ(contents(file), "new 1");
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0640));
    if (attributes) {
        char value[16] = {};
        EXPECT_EQ(getxattr(file.c_str(), "user.note", value, sizeof value), 4);
        EXPECT_STREQ(value, "kept");
    }
}

// The folder is kept open from the check: one swapped for another afterwards is not followed.
TEST_F(OutputFileTest, AFolderSwappedAfterTheCheckIsNotFollowed) {
    fs::create_directories(dir / "d");
    fs::create_directories(dir / "elsewhere");
    plan(dir / "d" / "x.pgm");
    fs::rename(dir / "d", dir / "checked");
    fs::create_directory_symlink("elsewhere", dir / "d");
    std::string why;
    ASSERT_TRUE(tolvan::write_output((dir / "d" / "x.pgm").string(), "frame", why)) << why;
    EXPECT_EQ(contents(dir / "checked" / "x.pgm"), "frame");
    EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));
}

// A file put in the place of the one checked is left alone.
TEST_F(OutputFileTest, AFileChangedAfterTheCheckIsNotReplaced) {
    const fs::path file = dir / "f.pgm";
    put(file, "checked");
    plan(file);
    put(dir / "other", "someone else's");
    fs::rename(dir / "other", file);
    std::string why;
    EXPECT_FALSE(tolvan::write_output(file.string(), "frame", why));
    EXPECT_EQ(why, "changed since it was checked");
    EXPECT_EQ(contents(file), "someone else's");
    EXPECT_TRUE(temporaries(dir).empty());
}

// An output that reaches its bound fails, says so once, and replaces nothing.
TEST_F(OutputFileTest, AnOutputStopsAtItsBound) {
    const fs::path file = dir / "t.jsonl";
    put(file, "old");
    std::vector<std::string> told;
    tolvan::set_output_bound(10, [&](const std::string &path) { told.push_back(path); });
    tolvan::OutputFile out;
    std::string why;
    ASSERT_TRUE(out.open(file.string(), why)) << why;
    EXPECT_TRUE(out.write("0123456789"));
    EXPECT_FALSE(out.write("!"));
    EXPECT_FALSE(out.write("!"));
    EXPECT_FALSE(out.commit(why));
    EXPECT_EQ(why, "it reached 10 bytes, the bound of --max-output-size");
    EXPECT_EQ(told, std::vector<std::string>{file.string()});
    EXPECT_EQ(contents(file), "old");
    EXPECT_TRUE(temporaries(dir).empty());
}

// What a signal's handler calls removes the temporary files being written, nothing else.
TEST_F(OutputFileTest, TheSignalsHandlerRemovesTemporaryFiles) {
    put(dir / "a.pgm", "old");
    tolvan::OutputFile a, b;
    std::string why;
    ASSERT_TRUE(a.open((dir / "a.pgm").string(), why)) << why;
    ASSERT_TRUE(b.open((dir / "b.pgm").string(), why)) << why;
    ASSERT_EQ(temporaries(dir).size(), 2u);
    tolvan::remove_temporary_files();
    EXPECT_TRUE(temporaries(dir).empty());
    EXPECT_EQ(contents(dir / "a.pgm"), "old");
    EXPECT_FALSE(fs::exists(dir / "b.pgm"));
}

} // namespace
