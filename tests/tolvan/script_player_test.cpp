// The script player: every line form, every fault a line can have, and when the snaps,
// dumps and language changes take effect between the reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "host/service_call.h"
#include "tolvan/frontends/exit_status.h"
#include "tolvan/files/picture_reader.h"
#include "tolvan/frontends/script_player.h"
#include "tolvan/seam/test_host.h"

namespace {

using tolvan::ScriptStep;

// The position and key fields are compared for Report steps only. count, file and language are
// compared for every kind, so a row must give 0 or an empty name where its line sets none.
struct FormCase {
    const char *line;
    ScriptStep::Kind kind;
    int x, y, key; // Report
    bool has_position;
    int64_t count;    // Idle
    const char *file; // Snap, Dump
    int language;     // Language
};

TEST(TolvanScript, EveryLineForm) {
    using K = ScriptStep::Kind;
    // A key alone gives has_position false, which the player later fills with the last position.
    // Coordinates may be negative and reach both ends of the 32-bit range; the parser does not
    // hold them to the picture.
    const FormCase cases[] = {
        {"move 10 20", K::Report, 10, 20, KEY_NONE, true, 0, "", 0},
        {"exec 5 6", K::Report, 5, 6, KEY_EXECUTE, true, 0, "", 0},
        {"exec", K::Report, 0, 0, KEY_EXECUTE, false, 0, "", 0},
        {"cancel -3 700", K::Report, -3, 700, KEY_CANCEL, true, 0, "", 0},
        {"cancel", K::Report, 0, 0, KEY_CANCEL, false, 0, "", 0},
        {"move -2147483648 2147483647", K::Report, INT32_MIN, INT32_MAX, 0, true, 0, "", 0},
        {"idle 7", K::Idle, 0, 0, 0, true, 7, "", 0},
        {"idle 0", K::Idle, 0, 0, 0, true, 0, "", 0},
        {"snap out/a.png", K::Snap, 0, 0, 0, true, 0, "out/a.png", 0},
        {"dump b.pgm", K::Dump, 0, 0, 0, true, 0, "b.pgm", 0},
        {"lang ja", K::Language, 0, 0, 0, true, 0, "", 1},
        {"lang en", K::Language, 0, 0, 0, true, 0, "", 0},
        {"\t move  1   2   # a comment after the report", K::Report, 1, 2, 0, true, 0, "", 0},
        {"move 3 4\r", K::Report, 3, 4, 0, true, 0, "", 0},
        // Words are split at any blank the C locale knows; '#' ends the words even inside one.
        {"move\v7\f8", K::Report, 7, 8, 0, true, 0, "", 0},
        {"exec 5 6#no blank before the comment", K::Report, 5, 6, KEY_EXECUTE, true, 0, "", 0},
        {"snap a#b.png", K::Snap, 0, 0, 0, true, 0, "a", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<ScriptStep> steps;
        std::string error;
        ASSERT_TRUE(tolvan::parse_script(c.line, "s", steps, error)) << error;
        ASSERT_EQ(steps.size(), 1u);
        const ScriptStep &s = steps[0];
        EXPECT_EQ(s.kind, c.kind);
        if (c.kind == K::Report) {
            EXPECT_EQ(s.has_position, c.has_position);
            // For a bare exec or cancel the position in the step is left unchecked, since it
            // carries no meaning there.
            if (c.has_position) {
                EXPECT_EQ(std::pair(s.report.x, s.report.y), std::pair(c.x, c.y));
            }
            EXPECT_EQ(s.report.key, c.key);
        }
        EXPECT_EQ(s.count, c.count);
        EXPECT_EQ(s.file, c.file);
        EXPECT_EQ(s.language, c.language);
        EXPECT_EQ(s.line, 1);
    }
}

TEST(TolvanScript, CommentsAndBlankLinesGiveNoSteps) {
    std::vector<ScriptStep> steps;
    std::string error;
    ASSERT_TRUE(tolvan::parse_script("# heading\n\n   \n# move 1 2\nexec\n", "s", steps, error));
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].line, 5);
}

TEST(TolvanScript, LinesEndAtLfCrLfOrCr) {
    std::vector<ScriptStep> steps;
    std::string error;
    EXPECT_FALSE(tolvan::parse_script("move 1 1\rexec\r\n\ridle 2\njump\r", "s", steps, error));
    EXPECT_EQ(error, "s:5: unknown command 'jump' (move, exec, cancel, idle, snap, dump, save, lang)");
    // The steps read before the fault stay in the vector, so a caller must go by the return value
    // and not by whether steps is empty.
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[2].line, 4);
    EXPECT_EQ(steps[2].count, 2);
}

TEST(TolvanScript, EveryFaultNamesTheFileAndLine) {
    // Several rows sit one past a limit: 2147483648 for a coordinate, 1000000001 for an idle
    // count, 16 for a memory number. Each message is compared in full, so a change to the list of
    // commands or to a limit's wording has to be made here as well.
    const std::pair<const char *, const char *> cases[] = {
        {"jump 1 2", "s:3: unknown command 'jump' (move, exec, cancel, idle, snap, dump, save, lang)"},
        {"move", "s:3: 'move' needs X and Y"},
        {"move 1", "s:3: 'move' needs X and Y"},
        {"move 1 2 3", "s:3: 'move' needs X and Y"},
        {"move a b", "s:3: 'move' needs X and Y as whole numbers, not 'a b'"},
        {"move 1.5 2", "s:3: 'move' needs X and Y as whole numbers, not '1.5 2'"},
        {"move 2147483648 0", "s:3: 'move' needs X and Y as whole numbers, not '2147483648 0'"},
        {"exec 1", "s:3: 'exec' takes X and Y or nothing"},
        {"cancel 1 2 3", "s:3: 'cancel' takes X and Y or nothing"},
        {"idle", "s:3: 'idle' needs a count from 0 to 1000000000"},
        {"idle -1", "s:3: 'idle' needs a count from 0 to 1000000000"},
        {"idle 1000000001", "s:3: 'idle' needs a count from 0 to 1000000000"},
        {"idle 5x", "s:3: 'idle' needs a count from 0 to 1000000000"},
        {"snap", "s:3: 'snap' needs one file name"},
        {"dump a.pgm b.pgm", "s:3: 'dump' needs one file name"},
        {"lang fr", "s:3: 'lang' needs en or ja"},
        {"lang", "s:3: 'lang' needs en or ja"},
        // A control byte would cut a name short or reach the terminal.
        {"dump a\x01.pgm", "s:3: the file name 'a\\x01.pgm' holds a control byte"},
        {"snap \x1b]0;x\x07/x.png",
         "s:3: the file name '\\x1B]0;x\\x07/x.png' holds a control byte"},
        {"save gray 0", "s:3: 'save' needs gray or binary, a memory number from 0 to 15 and a "
                        "file name"},
        {"save colour 0 a.png", "s:3: 'save' needs gray or binary, a memory number from 0 to 15 "
                                "and a file name"},
        {"save binary 16 a.png", "s:3: 'save' needs gray or binary, a memory number from 0 to "
                                 "15 and a file name"},
        {"save gray 0 a.png b", "s:3: 'save' needs gray or binary, a memory number from 0 to 15 "
                                "and a file name"},
        {"save gray 0 a.jpg", "s:3: 'save' writes FILE.png or FILE.pgm, not 'a.jpg'"},
        // A bad word is shown at most 60 bytes long, control bytes escaped.
        {"j\x01\x1b[2J", "s:3: unknown command 'j\\x01\\x1B[2J' (move, exec, cancel, idle, snap, "
                         "dump, save, lang)"},
        {"move 1 yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy",
         "s:3: 'move' needs X and Y as whole numbers, not "
         "'1 yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy'..."},
    };
    for (auto [line, message] : cases) {
        SCOPED_TRACE(line);
        std::vector<ScriptStep> steps;
        std::string error;
        // The bad line is placed third, after a good line and a comment and before another good
        // line. That gives the s:3 in the messages and shows that a valid line after the fault
        // does not rescue the script.
        EXPECT_FALSE(tolvan::parse_script(std::string("move 1 1\n# fine\n") + line + "\nexec\n",
                                          "s", steps, error));
        EXPECT_EQ(error, message);
    }
}

TEST(TolvanScript, FilesThatCannotBeReadOrWritten) {
    std::vector<ScriptStep> steps;
    std::string error;
    int status = 0;
    // The status tells the two kinds of failure apart: a script that cannot be opened or is a
    // folder gives kExitNoInput, one that can be read but is too long gives kExitBadData.
    EXPECT_FALSE(tolvan::load_script("/nonexistent/x.script", steps, error, &status));
    EXPECT_EQ(error, "/nonexistent/x.script: cannot read the script: No such file or directory");
    EXPECT_EQ(status, tolvan::kExitNoInput);
    const std::string folder = testing::TempDir();
    EXPECT_FALSE(tolvan::load_script(folder, steps, error, &status));
    EXPECT_EQ(error, folder + ": cannot read the script: is a folder");
    EXPECT_EQ(status, tolvan::kExitNoInput);
    // An endless input is read no further than a script can be long.
    EXPECT_FALSE(tolvan::load_script("/dev/zero", steps, error, &status));
    // The limit is 8 MiB, 8 * 1024 * 1024 bytes. Without a limit on reading, this call would never
    // return, as the device has no end.
    EXPECT_EQ(error, "/dev/zero: is larger than 8388608 bytes, too long for a script");
    EXPECT_EQ(status, tolvan::kExitBadData);

    // A script's names stay beneath the working folder (65); what cannot be written there is
    // refused with its reason (73).
    const std::pair<std::string, std::pair<int, std::string>> outputs[] = {
        {"nonexistent/a.png", {tolvan::kExitCannotCreate, "No such file or directory"}},
        {"/nonexistent/a.png",
         {tolvan::kExitBadData, "is an absolute name; a script's names stay beneath the working "
                                "folder"}},
        {"../a.png", {tolvan::kExitBadData, "leads out of the working folder (..)"}},
        {"./a/../../a.png", {tolvan::kExitCannotCreate, "No such file or directory"}},
        {"./../a.png", {tolvan::kExitBadData, "leads out of the working folder (..)"}},
    };
    for (const auto &[name, want] : outputs) {
        SCOPED_TRACE(name);
        std::vector<ScriptStep> snap;
        ASSERT_TRUE(tolvan::parse_script("move 1 1\n\nsnap " + name + "\n", "s", snap, error));
        EXPECT_FALSE(tolvan::check_outputs(tolvan::script_outputs(snap, "s"), error, status));
        // The error and the status are checked together because they must agree: "./a/../../a.png"
        // is reported as not found with kExitCannotCreate, while "./../a.png" is reported as
        // leading out with kExitBadData.
        EXPECT_EQ(error, "s:3: cannot write " + name + ": " + want.second);
        EXPECT_EQ(status, want.first);
    }
}

// Plays a script through user service 1006 on a test host, as the module would.
struct Player {
    // Members are built in the order they are declared, so the host exists before the script is
    // parsed, and both exist when the constructor's body joins them.
    tolvan::TestHost host;
    tolvan::ScriptSource source;
    explicit Player(const std::string &text, const tolvan::Options &options = {})
        : host(options), source(parse(text)) {
        // The host gets the address of this object's own member, so a Player has to stay where it
        // was made.
        host.host().set_source(&source);
    }
    // Static, so that it can run while the members are still being built and can be used without a
    // Player. EXPECT_TRUE does not leave the function: a script with a fault fails the test, but
    // the steps read before the fault are still returned and played.
    static std::vector<ScriptStep> parse(const std::string &text) {
        std::vector<ScriptStep> steps;
        std::string error;
        EXPECT_TRUE(tolvan::parse_script(text, "s", steps, error)) << error;
        return steps;
    }
    // Asks for one report. The position comes back through the two pointers and the key as the
    // result: 0 for none, 1 for exec, 2 for cancel.
    std::tuple<int, int, int> report() {
        // Starts from a position that no script played here uses, so a call that failed to write x
        // or y would show in the comparison.
        int32_t x = -7, y = -7;
        int key = zk::user_value(1006, &x, &y);
        return {x, y, key};
    }
};

TEST(TolvanScript, ReportsFollowTheLinesAndKeepTheLastPosition) {
    // Seven lines give seven reports, but not one each: the bare exec repeats 10 20, idle 2 gives
    // that position twice without a key, and idle 0 gives nothing, so exec 7 8 is followed
    // directly by move 1 1.
    Player p("move 10 20\nexec\nidle 2\ncancel 5 6\nexec 7 8\nidle 0\nmove 1 1\n");
    const std::tuple<int, int, int> expected[] = {
        {10, 20, 0}, {10, 20, 1}, {10, 20, 0}, {10, 20, 0}, {5, 6, 2}, {7, 8, 1}, {1, 1, 0}};
    for (const auto &e : expected) EXPECT_EQ(p.report(), e);
    // The eighth request finds no report left, and the run ends by an exception instead of a
    // return value.
    EXPECT_THROW(p.report(), tolvan::Stopped);
}

TEST(TolvanScript, SnapsDumpsAndLanguageTakeEffectBeforeTheNextReport) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(testing::TempDir()) / "tolvan_script_events";
    // Files left by an earlier run would make the checks that a file does not exist yet fail.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string a = (dir / "a.png").string(), b = (dir / "b.pgm").string(),
                      c = (dir / "c.pgm").string();
    Player p("move 1 1\nsnap " + a + "\nlang ja\nidle 2\ndump " + b + "\nexec\ndump " + c + "\n");
    p.report();
    // The snap and the language line directly follow the report just given, but they wait until
    // the next one is asked for. The module can so finish its work on a report before the picture
    // is taken.
    EXPECT_FALSE(fs::exists(a));
    EXPECT_EQ(zk::user_value(1), 0);
    p.report(); // the first idle report: the snap and the language come before it
    EXPECT_TRUE(fs::exists(a));
    EXPECT_EQ(zk::user_value(1), 1);
    p.report();
    // The idle line stands for two reports, and the dump after it has to wait for both. This was
    // the second, so the dump is due with the next request.
    EXPECT_FALSE(fs::exists(b));
    p.report(); // the exec
    EXPECT_TRUE(fs::exists(b));
    EXPECT_FALSE(fs::exists(c));
    try {
        // No report is left, but the request still carries out the dump at the end of the script
        // before it throws.
        p.report();
        ADD_FAILURE() << "the script should have run out";
    } catch (const tolvan::Stopped &stopped) {
        EXPECT_EQ(stopped.stop.reason, tolvan::StopReason::ran_out);
    }
    EXPECT_TRUE(fs::exists(c)); // written when the script ran out
    // The heading "P5", "512 480" and "255", each with its line end, takes 3 + 8 + 4 = 15 bytes.
    // One byte for each pixel follows.
    EXPECT_EQ(fs::file_size(c), 15 + 512u * 480u);
}

// A save writes the memory as it stands between two reports; the binary one black and white.
TEST(TolvanScript, SavesWriteTheMemoryAsItStandsBeforeTheNextReport) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(testing::TempDir()) / "tolvan_script_saves";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string gray = (dir / "g.pgm").string(), binary = (dir / "b.png").string();
    tolvan::Options options;
    // Three pixels in one row are enough to compare by hand. Only binary memory 2 is asked for,
    // which the check for a missing binary memory 0 at the end relies on.
    options.images.width = 3;
    options.images.height = 1;
    options.images.binary = {2};
    Player p("move 1 1\nsave gray 0 " + gray + "\nsave binary 2 " + binary + "\nexec\n", options);
    uint8_t *g = p.host.host().images().gray(0), *b = p.host.host().images().binary(2);
    p.report();
    // Written after the first report and before the second, as a module would do between two
    // calls. The count of 3 is given outright because the second literal begins with a zero byte,
    // where a string copy would stop.
    std::copy_n("\x07\x80\xFF", 3, g);
    std::copy_n("\x00\x01\x05", 3, b);
    p.report(); // the saves come before it
    // Changes the memory after the save has run. The file must still hold 7 here, which shows that
    // the save took the pixels at its own time and not at the end of the run.
    g[0] = 9;
    std::vector<uint8_t> pixels;
    std::string error;
    ASSERT_TRUE(tolvan::read_picture(gray, 3, 1, tolvan::ImageFit::Exact, pixels, error)) << error;
    EXPECT_EQ(pixels, (std::vector<uint8_t>{7, 0x80, 0xFF}));
    ASSERT_TRUE(tolvan::read_picture(binary, 3, 1, tolvan::ImageFit::Exact, pixels, error))
        << error;
    // The bytes 0, 1 and 5 come out as 0, 255 and 255: a binary save writes a value other than 0
    // as full white and does not keep the value itself.
    EXPECT_EQ(pixels, (std::vector<uint8_t>{0, 255, 255}));
    // Each output carries the script's name and the line that asked for it, which is how a message
    // can point at that line.
    EXPECT_EQ(tolvan::script_outputs(Player::parse("save gray 0 " + gray), "s")[0].asked_by,
              "s:1");

    // A memory that is not present is found before the run.
    std::vector<ScriptStep> steps = Player::parse("move 1 1\nsave binary 0 x.pgm\n");
    // Needs only the parsed steps and the host's memories; nothing is played, so the fault shows
    // before a single report is given.
    EXPECT_FALSE(tolvan::script_memories_present(steps, "s", p.host.host().images(), error));
    EXPECT_EQ(error, "s:2: binary memory 0 is not present");
}

TEST(TolvanScript, TrailingDumpIsWrittenAtANormalFinish) {
    namespace fs = std::filesystem;
    const fs::path file = fs::path(testing::TempDir()) / "tolvan_trailing.pgm";
    fs::remove(file);
    // The script has one report and a dump after it. The test never asks for a second report, so
    // only the finish can write the file.
    Player p("exec 1 1\ndump " + file.string() + "\n");
    p.report();
    EXPECT_FALSE(fs::exists(file));
    // Finishing carries out the steps still waiting behind the last report. Without that, a dump
    // on the last line would be lost whenever the module ends by itself before the script runs
    // out.
    p.host.host().finish_system(0);
    EXPECT_TRUE(fs::exists(file));
}

// The host's own ends of a run, each with its reason and count, and the command line's status
// and message for it.
TEST(TolvanScript, RunningOutAndTheWatchdogStopWithTheirStatusAndCount) {
    Player p("exec 1 1\n");
    p.report();
    try {
        p.report();
        ADD_FAILURE() << "the script should have run out";
    } catch (const tolvan::Stopped &stopped) {
        EXPECT_EQ(stopped.stop.reason, tolvan::StopReason::ran_out);
        // The count is of reports given, so the request that failed is not in it.
        EXPECT_EQ(stopped.stop.count, 1u);
        EXPECT_EQ(tolvan::exit_status_of(stopped.stop), tolvan::kExitRanOut);
        EXPECT_EQ(tolvan::stop_message(stopped.stop),
                  "the script ran out after 1 pointer report while the module waits for the "
                  "pointer in Lib_pointer");
    }
    // A call that takes reports itself is named with its words: the trace ends before it.
    Player boxed("exec 1 1\n");
    // The service calls name no host. The first player is still alive, yet this call has to reach
    // the host built last, so each host here is used up before the next one is made.
    boxed.report();
    try {
        // The one report of the script is already taken, so the message box finds none when it
        // waits for its own. Its arguments appear in the stop message, with the quotes inside a
        // text escaped.
        zk::user_value(1071, 10, 20, "T", "a \"box\"");
        ADD_FAILURE() << "the script should have run out";
    } catch (const tolvan::Stopped &stopped) {
        EXPECT_EQ(tolvan::stop_message(stopped.stop),
                  "the script ran out after 1 pointer report while the module "
                  "waits for the pointer in Lib_msgbox [10,20,\"T\",\"a \\\"box\\\"\"]");
    }
    tolvan::Options options;
    // One call is allowed: the first passes and the second throws. The count in the message is 1,
    // the calls that were let through.
    options.max_calls = 1;
    tolvan::TestHost watched(options);
    zk::user_value(317);
    try {
        zk::user_value(317);
        ADD_FAILURE() << "the watchdog should have stopped the run";
    } catch (const tolvan::Stopped &stopped) {
        EXPECT_EQ(stopped.stop.reason, tolvan::StopReason::watchdog);
        EXPECT_EQ(tolvan::exit_status_of(stopped.stop), tolvan::kExitWatchdog);
        EXPECT_EQ(tolvan::stop_message(stopped.stop),
                  "the watchdog stopped the run after 1 service call");
    }
    // A closed run counts as a success: its status is 0 and its message is empty, so there is
    // nothing to report.
    EXPECT_EQ(tolvan::exit_status_of({tolvan::StopReason::closed}), 0);
    EXPECT_EQ(tolvan::stop_message({tolvan::StopReason::closed}), "");
}

} // namespace
