// The host's dialog (1020 to 1053): handles kept apart, what it shows while it waits, and
// what it leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "host/host.h"
#include "tolvan/seam/test_host.h"

namespace {

// Opens a dialog and gives it its text, a value field and a place, which 1040 needs before it
// answers 0. The answers are not checked here, so a refused step shows up later in the caller.
int32_t open_placed(int32_t value, char *text) {
    int32_t handle = Lib_user1020();
    Lib_user1030(handle, text);
    Lib_user1022(handle, 9, 9, value, 0);
    Lib_user1053(handle, 100, 100, 5, 5);
    return handle;
}

// Looks at the host while its modal wait takes a report.
struct WatchingSource : tolvan::PointerSource {
    // Has to be set before the first wait: calling an empty std::function throws.
    std::function<void(tolvan::Host &)> look;
    tolvan::PointerReport report{200, 210, KEY_EXECUTE};
    // look runs before the report is handed over, so it sees the screen while the dialog still
    // waits.
    bool next(tolvan::Host &host, tolvan::PointerReport &r) override {
        look(host);
        r = report;
        return true;
    }
};

TEST(HostDialogService, EveryCodeAnswersMinusOneForAHandleNotOpen) {
    tolvan::TestHost host;
    char text[] = "t";
    int32_t record[10];
    // Stays open through the loop, so the -1 answers come from the handles and not from a host
    // without dialogs.
    int32_t open = Lib_user1020();
    int32_t closed = Lib_user1020();
    ASSERT_EQ(Lib_user1021(closed), 0);
    // A closed handle, one never given out, zero and a negative one.
    for (int32_t h : {closed, open + 1000, 0, -1}) {
        SCOPED_TRACE(h);
        EXPECT_EQ(Lib_user1021(h), -1);
        EXPECT_EQ(Lib_user1022(h, 9, 9, 1, 0), -1);
        EXPECT_EQ(Lib_user1030(h, text), -1);
        EXPECT_EQ(Lib_user1040(h), -1);
        EXPECT_EQ(Lib_user1042(h), -1);
        EXPECT_EQ(Lib_user1051(h, record), -1);
        EXPECT_EQ(Lib_user1053(h, 0, 0, 5, 5), -1);
    }
    EXPECT_TRUE(host.calls_of(1006).empty());
    EXPECT_EQ(Lib_user1040(open), -2); // open but not placed yet
}

TEST(HostDialogService, HandlesAreNeverReused) {
    tolvan::TestHost host;
    std::vector<int32_t> seen;
    // Every second dialog is closed again, and seen keeps the closed handles too, so a reused
    // number would be found. Of the 32 opened, the 16 with odd i stay open, and the next request
    // is refused.
    for (int i = 0; i < 32; ++i) {
        int32_t h = Lib_user1020();
        ASSERT_GT(h, 0);
        for (int32_t s : seen) ASSERT_NE(h, s);
        seen.push_back(h);
        if (i % 2 == 0) Lib_user1021(h);
    }
    EXPECT_EQ(host.host().dialogs().open.size(), 16u); // then the host runs out
    EXPECT_EQ(Lib_user1020(), -1);
}

TEST(HostDialogService, ShowsTextAndValueWhileWaitingAndPutsTheScreenBack) {
    tolvan::TestHost host;
    // Ten characters of 8 pixels from x = 96 run under the box at x = 100, so putting the screen
    // back means more than clearing it.
    host.screen().text(96, 104, "UNDERNEATH");
    std::vector<uint8_t> before(host.screen().data(), host.screen().data() + 512 * 480);
    char text[] = "LEVEL";
    int32_t handle = open_placed(-42, text);
    ASSERT_EQ(Lib_user1040(handle), 0);

    WatchingSource source;
    // Stays -1 if look never runs, which the check after the wait would catch.
    int drawn_in_box = -1;
    source.look = [&](tolvan::Host &h) {
        int n = 0;
        for (int y = 100; y < 150; ++y)
            for (int x = 100; x < 200; ++x) n += (h.screen().at(x, y) & tolvan::kTextPlane) != 0;
        drawn_in_box = n;
    };
    host.host().set_source(&source);
    int32_t record[10];
    // Filled with a value the service does not write here, so the zeros expected at the record's
    // end prove that all ten entries are set.
    std::fill(record, record + 10, 77);
    EXPECT_EQ(Lib_user1051(handle, record), KEY_EXECUTE);
    EXPECT_GT(drawn_in_box, 0);
    // The value given to 1022 comes second, then the position from the source's report, 200 and
    // 210.
    EXPECT_EQ(std::vector<int32_t>(record, record + 10),
              (std::vector<int32_t>{1, -42, 200, 210, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Lib_user1042(handle), 0);
    EXPECT_EQ(std::vector<uint8_t>(host.screen().data(), host.screen().data() + 512 * 480), before);
    EXPECT_EQ(Lib_user1021(handle), 0);
}

TEST(HostDialogService, RefusesAValueFieldOrMarginsOutOfRange) {
    tolvan::TestHost host;
    int32_t h = Lib_user1020();
    EXPECT_EQ(Lib_user1022(h, 0, 9, 1, 0), -1);
    EXPECT_EQ(Lib_user1022(h, 21, 9, 1, 0), -1);
    EXPECT_EQ(Lib_user1022(h, 9, 11, 1, 0), -1);
    EXPECT_EQ(Lib_user1022(h, 9, 9, 1, 1), -1);
    EXPECT_EQ(Lib_user1053(h, 0, 0, -1, 5), -1);
    EXPECT_EQ(Lib_user1053(h, 0, 0, 5, 33), -1);
    // The refused calls left nothing behind: the dialog still counts as not placed.
    EXPECT_EQ(Lib_user1040(h), -2);
}

// Closing a dialog that is still shown takes it down as well; one far off the screen draws
// nothing and does not fail.
TEST(HostDialogService, ClosingWhileShownAndFarOffTheScreen) {
    tolvan::TestHost host;
    char text[] = "far";
    // Adding a width or margin to INT32_MAX in 32 bits would overflow, so the extremes test the
    // position arithmetic as well as the clipping.
    for (int32_t x : {100, INT32_MAX, INT32_MIN}) {
        int32_t h = open_placed(1, text);
        Lib_user1053(h, x, x, 5, 5);
        // The report has to be queued before 1051 waits for one.
        host.queue(0, 0, KEY_CANCEL);
        // A null record is allowed: the key still comes back as the answer.
        EXPECT_EQ(Lib_user1051(h, nullptr), KEY_CANCEL);
        EXPECT_EQ(Lib_user1021(h), 0);
        EXPECT_EQ(host.count_set(tolvan::kTextPlane), 0);
    }
}

} // namespace
