// The recorder writes what the window handed the module as a script; playing that script
// must hand the module the very same reports, one for one.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tolvan/frontends/recorder.h"
#include "tolvan/frontends/script_player.h"
#include "tolvan/services/services.h"
#include "tolvan/seam/test_host.h"

namespace {

using tolvan::PointerReport;
constexpr int NONE = KEY_NONE, EXEC = KEY_EXECUTE, CANCEL = KEY_CANCEL;

// The playback test holds a replay to these three fields, so a difference anywhere else in a
// report goes unnoticed.
bool same(const PointerReport &a, const PointerReport &b) {
    return a.x == b.x && a.y == b.y && a.key == b.key;
}

// Uses a fresh recorder for each list. finish() must run before the text is taken, because a rest
// is only counted while it lasts: the last row of the table gets its "idle 2" from that call.
std::string record(const std::vector<PointerReport> &reports) {
    std::ostringstream out;
    tolvan::Recorder recorder(out);
    for (auto &r : reports) recorder.take(r);
    recorder.finish();
    return out.str();
}

// The recorded text without its heading comment.
std::string body(const std::string &text) { return text.substr(text.find('\n') + 1); }

struct Case {
    const char *name;
    std::vector<PointerReport> reports;
    const char *expected;
};

// Both tests below run over this table, so a new row is checked as text and as a replay. In the
// third row 10 20 is new and gives a move, its repeat gives idle 1, 11 20 gives a move, the key
// gives its own line and the last repeat a new idle 1: five lines for five reports.
const Case kCases[] = {
    {"rest at the start is counted from the host's starting position",
     {{255, 239, NONE}, {255, 239, NONE}, {255, 239, NONE}},
     "idle 3\n"},
    {"a key without movement keeps its position",
     {{255, 239, EXEC}, {255, 239, EXEC}},
     "exec 255 239\nexec 255 239\n"},
    {"moves only where the position changed, rests between them",
     {{10, 20, NONE}, {10, 20, NONE}, {11, 20, NONE}, {11, 20, CANCEL}, {11, 20, NONE}},
     "move 10 20\nidle 1\nmove 11 20\ncancel 11 20\nidle 1\n"},
    {"a key at a new place is one line, not a move and a key",
     {{400, 10, EXEC}, {40, 10, CANCEL}},
     "exec 400 10\ncancel 40 10\n"},
    {"a rest still counted at the end is written",
     {{0, 0, NONE}, {0, 0, NONE}, {0, 0, NONE}},
     "move 0 0\nidle 2\n"},
};

TEST(Recorder, WritesEveryReportAsScriptLines) {
    for (const Case &c : kCases) EXPECT_EQ(body(record(c.reports)), c.expected) << c.name;
}

TEST(Recorder, PlayedBackGivesTheSameReports) {
    for (const Case &c : kCases) {
        std::string text = record(c.reports);
        std::vector<tolvan::ScriptStep> steps;
        std::string error;
        ASSERT_TRUE(tolvan::parse_script(text, "recorded", steps, error)) << error;
        tolvan::ScriptSource source(std::move(steps));
        tolvan::Host host(tolvan::Options{}, tolvan::host_services());
        tolvan::prepare_for_tests(host);
        // The host is handed the address of source, which is declared before it and so outlives
        // it.
        host.set_source(&source);
        for (size_t i = 0; i < c.reports.size(); ++i) {
            PointerReport got = host.next_report();
            EXPECT_TRUE(same(got, c.reports[i])) << c.name << ", report " << i;
        }
        // All recorded reports have been taken by now, so the source must answer false. An idle
        // counted one too high would pass the loop above and show only here.
        PointerReport extra = host.pointer();
        EXPECT_FALSE(source.next(host, extra)) << c.name << ": the script has reports left over";
    }
}

TEST(Recorder, HeadingNamesWhereAndTheLanguageTheReplayNeeds) {
    const struct {
        const char *where;
        int language;
        const char *heading;
    } cases[] = {
        {"the window", 0, "# recorded in the window; play it with: zenthrak --script FILE\n"},
        {"the page", 1, "# recorded in the page; play it with: zenthrak --lang ja --script FILE\n"},
    };
    // Compares the whole output, not body(): with no reports taken, finish() must add nothing
    // after the heading. Language 0 leaves --lang out, 1 adds it.
    for (const auto &c : cases) {
        std::ostringstream out;
        tolvan::Recorder recorder(out, {}, c.where, c.language);
        recorder.finish();
        EXPECT_EQ(out.str(), c.heading);
    }
}

TEST(Recorder, NoteEndsTheRestFirst) {
    std::ostringstream out;
    tolvan::Recorder recorder(out);
    // Two rests are pending when the note arrives. They are written as idle 2 before it and
    // counting starts again, so the third gives idle 1. Held back, they would appear after the
    // note as idle 3.
    recorder.take({255, 239, NONE});
    recorder.take({255, 239, NONE});
    recorder.note("screenshot shot.png");
    recorder.take({255, 239, NONE});
    recorder.finish();
    EXPECT_EQ(body(out.str()), "idle 2\n# screenshot shot.png\nidle 1\n");
    // The note is not counted as a report.
    EXPECT_EQ(recorder.reports(), 3u);
}

} // namespace
