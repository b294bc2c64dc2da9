// Whole runs of zenthrak on the scripts of this folder, checked through the trace and the
// raw frames (binary PGM) they leave behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_run.h"
#include "zenthrak/version.h"

namespace {

using namespace e2e;

// ---- Start-up and the end of a run --------------------------------------------------------

struct StartCase {
    const char *name;
    std::vector<std::string> extra;
    // Only the head of the run's summary is compared with this list. The cases differ in two
    // places: host version 0x20015 has no second DLL_Initialize2 after user 157, and the legacy
    // host adds 317 after 326 and 318 after 327.
    std::vector<std::string> first;
};

TEST(E2eStartUp, EntriesAndScreenResetInOrderThenQuitEndsWithZero) {
    const std::vector<std::string> reset = {"user 211", "user 200"};
    const StartCase cases[] = {
        {"start_default",
         {},
         {"init DLL_Initialize2", "init DLL_InitSystem", "user 157", "init DLL_Initialize2",
          "user 2", "user 211", "user 200", "user 326", "user 327", "user 359", "user 1010"}},
        {"start_old_version",
         {"--host-version", "0x20015"},
         {"init DLL_Initialize2", "init DLL_InitSystem", "user 157", "user 2", "user 211",
          "user 200", "user 326", "user 327", "user 359", "user 1010"}},
        {"start_legacy_host",
         {"--legacy-host"},
         {"init DLL_Initialize2", "init DLL_InitSystem", "user 157", "init DLL_Initialize2",
          "user 2", "user 211", "user 200", "user 326", "user 317", "user 327", "user 318",
          "user 359", "user 1010"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Outcome r = play(c.name, "quit.script", c.extra);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        auto lines = r.trace();
        auto s = summary(lines);
        // Must hold before the next check, where s.begin() + c.first.size() would run past the end
        // of a shorter summary. ASSERT leaves the whole test, so the cases after this one are not
        // played either.
        ASSERT_GE(s.size(), c.first.size());
        EXPECT_EQ(std::vector<std::string>(s.begin(), s.begin() + c.first.size()), c.first);
        // The function table is traced by name, not by address, which keeps this line the same
        // from run to run.
        EXPECT_EQ(
            lines.front(),
            R"({"seq":0,"entry":"init","name":"DLL_Initialize2","args":["malloc","realloc","free","fopen","fclose","getenv","exit","fwrite","fread"],"result":1})");
        // The last line's seq depends on how many calls the run made, so the comparison starts at
        // the entry field.
        EXPECT_EQ(lines.back().substr(lines.back().find(",\"entry\"")),
                  R"(,"entry":"finish","name":"DLL_FinishSystem","args":[0],"result":0})");
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_NE(lines[i].find("{\"seq\":" + std::to_string(i) + ","), std::string::npos)
                << lines[i];
    }
}

// The indices below follow the start_legacy_host list above: 3 is the second DLL_Initialize2, 4 is
// user 2, 7 is user 326 and 8 is user 317. A change in the opening order moves them.
TEST(E2eStartUp, TheSecondTableFormAndTheLegacySizes) {
    Outcome r = play("start_lines", "quit.script", {"--legacy-host"});
    auto lines = r.trace();
    // Guards the indexing below, which goes up to 8.
    ASSERT_GT(lines.size(), 10u);
    EXPECT_NE(lines[3].find(R"("args":[null,"fseek","ftell",null,null,null,null,null,null])"),
              std::string::npos);
    EXPECT_NE(lines[4].find(R"("result":"shared area")"), std::string::npos);
    EXPECT_NE(lines[7].find(R"("code":326,"name":"user326","args":[],"result":-9999999)"),
              std::string::npos);
    EXPECT_NE(lines[8].find(R"("code":317,"name":"Lib_user317","args":[],"result":512)"),
              std::string::npos);
}

// ---- Languages, help, dots, the message box ---------------------------------------------

const std::string kEnglishMenu =
    R"(0,0," SET DOTS ",1|95,0,"   EXEC   ",1|380,0," HELP ",1|445,0," QUIT ",1|)";
// Same positions as the English menu, and each label fills as many cells as its counterpart when a
// full-width character counts as two: ドット設定 is 5 x 2 = 10, like " SET DOTS ".
const std::string kJapaneseMenu =
    R"(0,0,"ドット設定",1|95,0,"放物線近似",1|380,0," ﾍﾙﾌﾟ ",1|445,0," 終了 ",1|)";

// Strings all labels together in drawing order, so the number of redraws is checked too:
// lang_line_ja must show the English menu once, then the Japanese one once.
TEST(E2eScreen, MenuLabelsFollowTheLanguage) {
    const struct {
        const char *name, *script;
        std::vector<std::string> extra;
        std::string labels;
    } cases[] = {
        {"lang_en", "quit.script", {}, kEnglishMenu},
        {"lang_option_ja", "quit.script", {"--lang", "ja"}, kJapaneseMenu},
        {"lang_line_ja", "help.script", {}, kEnglishMenu + kJapaneseMenu},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Outcome r = play(c.name, c.script, c.extra);
        EXPECT_EQ(r.status, 0) << r.err;
        std::string labels;
        for (auto &a : args_of(r.trace(), 1065)) labels += a + "|";
        EXPECT_EQ(labels, c.labels);
    }
}

TEST(E2eScreen, HelpTextStaysUnderTheRedrawnMenu) {
    Outcome r = play("help", "help.script");
    ASSERT_EQ(r.status, 0) << r.err;
    // Code 403 takes column, row and text. The trace shows only that the text was sent, so the
    // frame below checks that it is still on the screen.
    EXPECT_EQ(
        args_of(r.trace(), 403),
        (std::vector<std::string>{R"(10,8,"【機能概要】      　　　　　　   ZENTHRAK")",
                                  R"(11,10,"＜放物線近似 サンプル＞")",
                                  R"(11,12,"３～５１２個のドット設定の後、最小自乗法２次曲線")",
                                  R"(11,14,"近似を行い求めた放物線を表示します。")"}));
    Frame f = r.frame("help.pgm");
    for (int row : {8, 10, 12, 14})
        EXPECT_GT(f.count(kText, 80, row * 15, 511, row * 15 + 14), 0) << "row " << row;
    EXPECT_EQ(f.count(kText, 0, 9 * 15, 511, 9 * 15 + 14), 0);
    EXPECT_GT(f.count(kText, 0, 0, 511, 21), 0); // the menu bar
}

TEST(E2eScreen, DotsStayInTheGraphicsPlaneWhenEntryEnds) {
    Outcome r = play("dots", "dots.script");
    ASSERT_EQ(r.status, 0) << r.err;
    const int dots[][2] = {{100, 300}, {300, 250}, {200, 100}};
    for (const char *name : {"entering.pgm", "entered.pgm", "final.pgm"}) {
        SCOPED_TRACE(name);
        Frame f = r.frame(name);
        // Three dots in all, each found at its place below, leaves no room for a stray one.
        EXPECT_EQ(f.count(kGraphics), 3);
        for (auto &d : dots) EXPECT_TRUE(f.set(kGraphics, d[0], d[1]));
    }
    // The instruction lines (rows 29 and 30) are there while entry goes on, gone after.
    EXPECT_GT(r.frame("entering.pgm").count(kText, 0, 435, 511, 464), 0);
    EXPECT_EQ(r.frame("entering.pgm").count(kText, 0, 0, 511, 21), 0);
    EXPECT_EQ(r.frame("entered.pgm").count(kText, 0, 435, 511, 464), 0);
    EXPECT_GT(r.frame("entered.pgm").count(kText, 0, 0, 511, 21), 0);
    // Order of placing, which the frames cannot show.
    EXPECT_EQ(args_of(r.trace(), 352),
              (std::vector<std::string>{"100,300,1", "300,250,1", "200,100,1"}));
}

TEST(E2eScreen, MessageBoxWaitsForAKeyAndPutsBackWhatItCovered) {
    Outcome r = play("message_box", "message_box.script");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(
        args_of(r.trace(), 1071),
        (std::vector<std::string>{R"(70,200,"CANCEL err!","３点以上のドット設定が必要です。")"}));
    // The box: framed, 32 cells of text wide, at (70, 200).
    Frame box = r.frame("box.pgm"), moved = r.frame("box_moved.pgm"),
          after = r.frame("after_box.pgm");
    // 32 cells of 8 dots make 256, and 8 more on each side give 272, from x = 70 to 341. The edge
    // is solid, so the count equals its length.
    EXPECT_EQ(box.count(kText, 70, 200, 341, 200), 272); // top edge
    EXPECT_EQ(box.count(kText, 70, 200, 70, 247), 48);   // left edge
    // The title's 11 characters take 88 dots, x = 78 to 165; the message's 16 full-width ones take
    // 256, x = 78 to 333.
    EXPECT_GT(box.count(kText, 78, 204, 165, 218), 0);   // the title
    EXPECT_GT(box.count(kText, 78, 226, 333, 240), 0);   // the message
    EXPECT_EQ(moved.pixels, box.pixels);                 // still waiting; the cursor is no plane
    // Ten dots wider than the box on each side, so a remnant just outside its frame would be
    // counted as well.
    EXPECT_EQ(after.count(kText, 60, 190, 351, 257), 0); // gone
    EXPECT_GT(after.count(kText, 0, 435, 511, 464), 0);  // the instruction lines stay
    EXPECT_TRUE(after.set(kGraphics, 100, 300));         // so does the dot
    // Entry went on after the box: two more dots, and cancel ended it.
    EXPECT_EQ(r.frame("final.pgm").count(kGraphics), 3);
}

// ---- Bad input, running out, the watchdog -------------------------------------------------

TEST(E2eEnding, RefusedRunsExitWithTheirStatusAndWriteNothing) {
    const struct {
        const char *name;
        std::vector<std::string> args;
        int status;
        // Needs only to occur somewhere in standard error, so a case may give just the piece that
        // identifies it, such as "a.jpg".
        std::string message;
        // Shell text put before the command; the display cases use it to take variables out of the
        // environment.
        std::string prefix = "";
    } cases[] = {
        {"bad_form",
         {"--script", script("bad_form.script")},
         65,
         "bad_form.script:3: unknown command 'click'"},
        {"bad_number",
         {"--script", script("bad_number.script")},
         65,
         "bad_number.script:2: 'exec' needs X and Y as whole numbers, not '40 ten'"},
        {"bad_output",
         {"--script", script("bad_output.script")},
         65,
         "bad_output.script:2: cannot write /nonexistent-folder/x.png: is an absolute name; a "
         "script's names stay beneath the working folder"},
        {"missing_script",
         {"--script", "nowhere.script"},
         66,
         "nowhere.script: cannot read the script: No such file or directory"},
        {"unknown_option",
         {"--colour", "--script", script("quit.script")},
         64,
         "zenthrak: unknown option '--colour'\nTry 'zenthrak --help' for the options.\n"},
        {"bad_language",
         {"--lang", "fr", "--script", script("quit.script")},
         64,
         "--lang must be en or ja, not 'fr'"},
        {"bad_trace_file",
         {"--script", script("quit.script"), "--trace", "/nonexistent-folder/t"},
         73,
         "--trace: cannot write /nonexistent-folder/t: No such file or directory"},
        {"no_display",
         {},
         64,
         "there is no display: a script is needed (--script FILE)",
         "env -u DISPLAY"},
        {"window_without_display",
         {"--window"},
         64,
         "zenthrak: ",
         "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER"},
        {"screenshot_not_png",
         {"--script", script("quit.script"), "--screenshot", "a.jpg"},
         64,
         "a.jpg"},
        {"two_outputs_one_file",
         {"--script", script("quit.script"), "--dump", "same", "--trace", "same"},
         64,
         "same"},
    };
    // A case that names an output itself gets none of the usual ones.
    const std::string kOutputs[] = {"--trace", "--dump", "--screenshot"};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        // Options and their values are walked as one flat list. The condition is the same for all
        // six words, so they are added together or not at all. Asking for outputs is what gives
        // the empty folder below its meaning.
        for (const char *o :
             {"--trace", "trace.jsonl", "--dump", "final.pgm", "--screenshot", "final.png"})
            if (std::find_first_of(c.args.begin(), c.args.end(), std::begin(kOutputs),
                                   std::end(kOutputs)) == c.args.end())
                args.push_back(o);
        Outcome r = run(c.name, args, c.prefix);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Every usage error: its one line, then the pointer to --help.
        if (c.status == 64) {
            // Its first line feed ends the message and its last ends the hint, two in all; a third
            // would mean a longer message. The size is tested first because the position given to
            // compare would wrap round on shorter text.
            const std::string hint = "\nTry 'zenthrak --help' for the options.\n";
            EXPECT_TRUE(r.err.size() > hint.size() &&
                        r.err.compare(r.err.size() - hint.size(), hint.size(), hint) == 0 &&
                        std::count(r.err.begin(), r.err.end(), '\n') == 2)
                << r.err;
        }
        EXPECT_TRUE(fs::is_empty(r.dir)) << "a file was written";
    }
}

TEST(E2eEnding, ScriptRunningOutExits80WithTheOutputsOfThatMoment) {
    Outcome r = play("runs_out", "runs_out.script");
    EXPECT_EQ(r.status, 80);
    EXPECT_EQ(r.err, "zenthrak: the script ran out after 4 pointer reports while the module "
                     "waits for the pointer in Lib_pointer\n");
    ASSERT_TRUE(fs::exists(r.dir / "final.png"));
    Frame f = r.frame("final.pgm");
    EXPECT_GT(f.count(kText, 0, 0, 511, 21), 0); // the menu it waited in
    auto s = summary(r.trace());
    // Ties the number in the message to the trace: each of the 4 reports is one call of code 1006.
    // The next check shows that the module, cut off while waiting, gets no finish call.
    EXPECT_EQ(std::count(s.begin(), s.end(), "user 1006"), 4);
    EXPECT_EQ(std::count(s.begin(), s.end(), "finish DLL_FinishSystem"), 0);
}

TEST(E2eEnding, WatchdogStopsALongRunWithExit81) {
    Outcome r = play("watchdog", "loop.script", {"--max-calls", "200"});
    EXPECT_EQ(r.status, 81);
    EXPECT_EQ(r.err, "zenthrak: the watchdog stopped the run after 200 service calls\n");
    auto s = summary(r.trace());
    // Only entries that begin with "user" count towards the limit; init entries come on top.
    // Exactly 200 means that no call beyond the limit leaves a line.
    EXPECT_EQ(std::count_if(s.begin(), s.end(), [](auto &l) { return l.rfind("user", 0) == 0; }),
              200);
    EXPECT_TRUE(fs::exists(r.dir / "final.png"));
    // 512 x 480 = 245760 pixels: the frame is whole although the run was stopped.
    EXPECT_EQ(r.frame("final.pgm").pixels.size(), 512u * 480u);
}

TEST(E2eEnding, HelpAndVersion) {
    Outcome help = run("help_option", {"--help"}), version = run("version_option", {"--version"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: zenthrak", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("\n\nThe parabola-fit application: the operator places dots with "
                            "the pointer and it draws the parabola that fits them best.\nIt runs "
                            "on tolvan, "),
              std::string::npos);
    EXPECT_EQ(run("h_option", {"-h"}).out, help.out);
    EXPECT_EQ(version.status, 0);
    // The host version here is the default, one above the 0x20015 that start_old_version sets.
    EXPECT_EQ(version.out, "zenthrak " ZENTHRAK_VERSION " (host tolvan, version 0x20016)\n");
}

// Memory running out (a script within its bound, in a process allowed 60 MB, which a run of
// quit.script does not come near) ends in one line and the host's status, not an abort.
TEST(E2eEnding, AnExceptionThatEscapesEndsInOneLineAndStatus70) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#else
    // Kept outside the run's own folder, which must be empty at the end. The block below closes
    // the stream, so the file is complete before the run reads it.
    const fs::path big = fs::path(E2E_OUT) / "big.script";
    {
        std::ofstream out(big);
        for (int i = 0; i < 1'600'000; ++i) out << "exec\n"; // 8 000 000 bytes
    }
    // Counted in units of 1024 bytes. The semicolon makes it a shell command of its own, in force
    // for the program that follows.
    const std::string limit = "ulimit -v 60000;";
    // The control: a small script succeeds under the same limit, so the failure that follows comes
    // from the size of the big one.
    EXPECT_EQ(run("limited_quit", {"--script", script("quit.script")}, limit).status, 0);
    Outcome r = run("limited_big", {"--script", big.string(), "--dump", "d.pgm"}, limit);
    EXPECT_EQ(r.status, 70);
    EXPECT_EQ(r.err, "zenthrak: internal error: std::bad_alloc\n");
    EXPECT_TRUE(fs::is_empty(r.dir));
#endif
}

// The program speaks by the name it was started as.
TEST(E2eEnding, MessagesNameTheProgramAsStarted) {
    const fs::path dir = fs::path(E2E_OUT) / "renamed";
    fs::create_directories(dir);
    const fs::path renamed = dir / "myapp";
    // A link left by an earlier run has to go, since create_symlink throws when the name exists.
    // This removes the link, not the binary it points to.
    fs::remove(renamed);
    fs::create_symlink(ZENTHRAK_BINARY, renamed);
    const std::string program = quoted(renamed.string());
    const std::string err = dir.string() + "/err";
    const int usage = std::system((program + " --lang fr 2>" + quoted(err)).c_str());
    EXPECT_EQ(WEXITSTATUS(usage), 64);
    EXPECT_EQ(read_file(err), "myapp: --lang must be en or ja, not 'fr'\n"
                              "Try 'myapp --help' for the options.\n");
    // Reuses the file that held the error text; the shell's > empties it first.
    const int help = std::system((program + " --help >" + quoted(err)).c_str());
    EXPECT_EQ(WEXITSTATUS(help), 0);
    EXPECT_EQ(read_file(err).rfind("usage: myapp [", 0), 0u);
}

// ---- The same script, the same run --------------------------------------------------------

TEST(E2eDeterminism, TwoRunsGiveTheSameTraceAndFrames) {
    Outcome a = play("same_a", "message_box.script");
    // Another time zone, locale and home folder; equal files then show that none of the three
    // finds its way into the outputs.
    Outcome b =
        play("same_b", "message_box.script", {}, "env TZ=Asia/Tokyo LANG=C HOME=/nonexistent");
    ASSERT_EQ(a.status, 0);
    ASSERT_EQ(b.status, 0);
    for (const char *name : {"trace.jsonl", "final.pgm", "final.png", "box.pgm"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(read_file(a.dir / name), read_file(b.dir / name));
        // Two empty files would compare equal as well.
        EXPECT_FALSE(read_file(a.dir / name).empty());
    }
    // An address could differ between runs, so the trace has names such as "malloc" or "shared
    // area" where pointers were passed.
    EXPECT_EQ(read_file(a.dir / "trace.jsonl").find("0x"), std::string::npos);
}

} // namespace
