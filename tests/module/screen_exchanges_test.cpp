// The confirmation button, the key wait, the error box and the host dialog, run on the host.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "host/host.h"
#include "screen/screen.h"
#include "tolvan/seam/test_host.h"
#include "tests/support/case_names.h"

namespace {

// The host makes an 8-byte label 8·8 + 14 = 78 wide and 22 high.
constexpr const char *kLabel = "  OK ok ";
constexpr int kBw = 78, kBh = 22;

// Collects the fourth argument of each 1065 call, in order. A button that was drawn and then
// pressed leaves 1, 2, 0; an empty list means that it was never drawn.
std::vector<int64_t> label_attributes(const tolvan::TestHost &host) {
    std::vector<int64_t> out;
    for (const auto &c : host.calls_of(1065)) out.push_back(c.args[3].number);
    return out;
}

// ---- Lib_confirm: where it fits -----------------------------------------------------------

struct FitCase {
    const char *name;
    int32_t x, y;
    bool fits;
};
PRINT_BY_NAME(FitCase)

class ConfirmFit : public testing::TestWithParam<FitCase> {};

// The press is queued on the button's corner in every case. Where the button does not fit,
// Lib_confirm returns -1 without a 1065 or 1006 call, so the press stays unread.
TEST_P(ConfirmFit, DrawsOnlyWhereTheWholeButtonIsOnTheScreen) {
    const FitCase &k = GetParam();
    tolvan::TestHost host;
    host.queue(k.x, k.y, KEY_EXECUTE);
    EXPECT_EQ(Lib_confirm(k.x, k.y, kLabel), k.fits ? 1 : -1);
    const std::vector<int64_t> drawn = {1, 2, 0}, none = {};
    EXPECT_EQ(label_attributes(host), k.fits ? drawn : none);
    EXPECT_EQ(host.calls_of(1006).size(), k.fits ? 1u : 0u);
}

// With a button of 78 by 22 on a screen of 512 by 480 the last places that fit are x = 434 and y =
// 458; 435 and 459 are refused. At x = INT32_MAX, adding the width in 32 bits would overflow and
// could make the button seem to fit.
INSTANTIATE_TEST_SUITE_P(Edges, ConfirmFit,
                         testing::Values(FitCase{"right_edge", 512 - kBw, 0, true},
                                         FitCase{"one_past_right", 512 - kBw + 1, 0, false},
                                         FitCase{"bottom_edge", 0, 480 - kBh, true},
                                         FitCase{"one_past_bottom", 0, 480 - kBh + 1, false},
                                         FitCase{"left_negative", -1, 0, false},
                                         FitCase{"top_negative", 0, -1, false},
                                         FitCase{"far_right_no_overflow", INT32_MAX, 0, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Confirm, FitsAgainstTheSizeTheHostReports) {
    tolvan::TestHost host;
    host.answer(326, 300);
    // x = 300 - 78 + 1 = 223 would fit on 512 pixels, but is one too far for the reported 300.
    EXPECT_EQ(Lib_confirm(300 - kBw + 1, 0, kLabel), -1);
    EXPECT_EQ(host.calls_of(1065).size(), 0u);
}

// ---- Lib_confirm: which presses end it -----------------------------------------------------

struct PressCase {
    const char *name;
    int dx, dy; // from the button's top-left corner
    int key;
    bool ends; // the press ends the wait
};
PRINT_BY_NAME(PressCase)

class ConfirmPress : public testing::TestWithParam<PressCase> {};

// After the press under test comes a cancel on the button's corner: a result of 2 means the
// press was ignored.
TEST_P(ConfirmPress, EndsOnlyForAKeyOnTheButtonEdgesIncluded) {
    const PressCase &k = GetParam();
    const int32_t x = 100, y = 200;
    tolvan::TestHost host;
    host.queue(x + k.dx, y + k.dy, k.key);
    host.queue(x, y, KEY_CANCEL);
    EXPECT_EQ(Lib_confirm(x, y, kLabel), k.ends ? k.key : KEY_CANCEL);
    // Each 1006 call takes one queued entry. For cancel_inside both entries would return
    // KEY_CANCEL, so only this count tells that the first one ended the wait.
    EXPECT_EQ(host.calls_of(1006).size(), k.ends ? 1u : 2u);
    EXPECT_EQ(label_attributes(host), (std::vector<int64_t>{1, 2, 0}));
}

// For the button at (100, 200) the accepted range is x from 100 to 100 + 78 = 178 and y from 200
// to 200 + 22 = 222, both ends included; 179 and 223 are ignored. Being inside is not enough: no
// key and key 3 are ignored there as well.
INSTANTIATE_TEST_SUITE_P(Bounds, ConfirmPress,
                         testing::Values(PressCase{"top_left", 0, 0, KEY_EXECUTE, true},
                                         PressCase{"right_and_bottom_bounds", kBw, kBh, KEY_EXECUTE,
                                                   true},
                                         PressCase{"cancel_inside", 10, 10, KEY_CANCEL, true},
                                         PressCase{"left_of_it", -1, 0, KEY_EXECUTE, false},
                                         PressCase{"above_it", 0, -1, KEY_EXECUTE, false},
                                         PressCase{"right_of_it", kBw + 1, 0, KEY_EXECUTE, false},
                                         PressCase{"below_it", 0, kBh + 1, KEY_EXECUTE, false},
                                         PressCase{"no_key_inside", 10, 10, KEY_NONE, false},
                                         PressCase{"other_key_inside", 10, 10, 3, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Confirm, MovesTheCursorOnlyWhenThePointerMoves) {
    tolvan::TestHost host;
    host.host().set_pointer({120, 210, KEY_NONE}); // where 1074 finds the pointer
    // The first entry repeats the starting point and the last repeats (130, 215), so only the
    // middle one is a move and gives a 1013 call.
    host.queue(120, 210);
    host.queue(130, 215);
    host.queue(130, 215, KEY_EXECUTE);
    EXPECT_EQ(Lib_confirm(100, 200, kLabel), 1);
    auto moves = host.calls_of(1013);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].args[0].number, 130);
    EXPECT_EQ(moves[0].args[1].number, 215);
}

// ---- Lib_confirm: the cursor's visibility on every way out ---------------------------------

struct CursorCase {
    const char *name;
    bool shown_before;
    int32_t x; // 100 fits, 500 does not
};
PRINT_BY_NAME(CursorCase)

class ConfirmCursor : public testing::TestWithParam<CursorCase> {};

// Lib_confirm shows a hidden cursor with 1011 and hides it again with 1012, also when the button
// does not fit; a cursor already shown gets neither call. Returning early without the 1012 would
// leave the cursor visible to the caller.
TEST_P(ConfirmCursor, LeavesItShownOrHiddenAsFound) {
    const CursorCase &k = GetParam();
    tolvan::TestHost host;
    host.host().set_pointer({40, 50, KEY_NONE});
    host.screen().cursor = {k.shown_before, 40, 50};
    host.queue(k.x, 0, KEY_EXECUTE);
    Lib_confirm(k.x, 0, kLabel);
    EXPECT_EQ(host.screen().cursor.shown, k.shown_before);
    // A hidden cursor is shown at the pointer for the wait (or the fit test).
    auto shown = host.calls_of(1011);
    ASSERT_EQ(shown.size(), k.shown_before ? 0u : 1u);
    if (!k.shown_before) {
        EXPECT_EQ(shown[0].args[0].number, 40);
        EXPECT_EQ(shown[0].args[1].number, 50);
    }
    EXPECT_EQ(host.calls_of(1012).size(), k.shown_before ? 0u : 1u);
}

// At x = 500 the button would end at 500 + 78 = 578, past the 512 pixels, so the two cases there
// leave with -1 and do not read the queue.
INSTANTIATE_TEST_SUITE_P(Ways, ConfirmCursor,
                         testing::Values(CursorCase{"hidden_pressed", false, 100},
                                         CursorCase{"hidden_does_not_fit", false, 500},
                                         CursorCase{"shown_pressed", true, 100},
                                         CursorCase{"shown_does_not_fit", true, 500}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Confirm, TheButtonIsGoneFromTheTextPlaneAfterward) {
    tolvan::TestHost host;
    host.queue(100, 200, KEY_EXECUTE);
    Lib_confirm(100, 200, kLabel);
    EXPECT_EQ(host.count_set(tolvan::kTextPlane), 0);
}

// ---- Lib_waitkey ---------------------------------------------------------------------------

const char *const kPrompt = "継続→実行キー　　終了→取消キー";

class WaitKey : public testing::TestWithParam<int> {};

TEST_P(WaitKey, IgnoresOtherCodesAndErasesThePrompt) {
    tolvan::TestHost host;
    // None of these codes may end the wait. If one did, the result would be that code and not the
    // test's parameter.
    for (int key : std::initializer_list<int>{KEY_NONE, 3, -1, 255}) host.queue(300, 300, key);
    host.queue(310, 320, GetParam());
    EXPECT_EQ(Lib_waitkey(), GetParam());
    auto texts = host.calls_of(403);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].args[0].number, 1);
    EXPECT_EQ(texts[0].args[1].number, 30);
    EXPECT_EQ(tolvan::texts_of(texts[0]).at(0), kPrompt);
    // The prompt is erased by writing 34 blanks over it, two more than its 32 bytes.
    EXPECT_EQ(tolvan::texts_of(texts[1]).at(0), std::string(34, ' '));
    // The queued pointer goes from (300, 300) to (310, 320), yet no 1013 follows: unlike
    // Lib_confirm, this wait does not move the cursor.
    EXPECT_EQ(host.calls_of(1074).size(), 1u);
    EXPECT_EQ(host.calls_of(1013).size(), 0u);
    EXPECT_EQ(host.count_set(tolvan::kTextPlane), 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, WaitKey, testing::Values(KEY_EXECUTE, KEY_CANCEL));

TEST(WaitKey, PromptIsThirtyTwoBytes) {
    tolvan::TestHost host;
    host.queue(0, 0, KEY_EXECUTE);
    Lib_waitkey();
    // Measures the raw bytes passed to the host: 16 characters of two bytes each. The pointer is
    // followed after Lib_waitkey has returned, so the prompt must outlive the call.
    EXPECT_EQ(std::strlen(reinterpret_cast<const char *>(host.calls_of(403)[0].words[2])), 32u);
}

// ---- Lib_errorbox --------------------------------------------------------------------------

TEST(ErrorBox, TitleFollowsTheLanguage) {
    for (auto [language, title] : {std::pair{0, "Error"}, std::pair{1, "エラー"}}) {
        tolvan::TestHost host;
        host.host().set_language(language);
        host.queue(0, 0, KEY_EXECUTE); // the host's box waits for a key
        Lib_errorbox(30, 40, "disk");
        auto boxes = host.calls_of(1071);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].args[0].number, 30);
        EXPECT_EQ(boxes[0].args[1].number, 40);
        EXPECT_EQ(tolvan::texts_of(boxes[0]), (std::vector<std::string>{title, "disk"}));
    }
}

// ---- Lib_hostdialog ------------------------------------------------------------------------

TEST(HostDialog, CutsA41ByteTextAndAnswersWithTheKey) {
    tolvan::TestHost host;
    // Must be a writable array, because Lib_hostdialog cuts the text in place by ending it at
    // index 40, which drops the X. A string literal must not be passed here.
    char text[] = "0123456789012345678901234567890123456789X"; // 41 bytes
    host.queue(10, 10, KEY_CANCEL);
    EXPECT_EQ(Lib_hostdialog(60, 70, text, 1234), KEY_CANCEL);
    EXPECT_EQ(std::strlen(text), 40u);
    // The order matters: 1020 gives the handle that 1022 takes, and 1021 closes it last.
    EXPECT_EQ(host.codes(), (std::vector<int32_t>{1020, 1030, 1022, 1053, 1040, 1051, 1042, 1021}));
    int64_t handle = host.calls_of(1020)[0].result.value();
    auto value = host.calls_of(1022)[0].args;
    EXPECT_EQ(value[0].number, handle);
    EXPECT_EQ(value[1].number, 9);
    EXPECT_EQ(value[2].number, 9);
    EXPECT_EQ(value[3].number, 1234);
    EXPECT_EQ(value[4].number, 0);
    auto place = host.calls_of(1053)[0].args;
    EXPECT_EQ(place[1].number, 60);
    EXPECT_EQ(place[2].number, 70);
    EXPECT_EQ(place[3].number, 5);
    EXPECT_EQ(place[4].number, 5);
    EXPECT_EQ(host.count_set(tolvan::kTextPlane), 0); // taken down again
    EXPECT_TRUE(host.host().dialogs().open.empty());
}

TEST(HostDialog, NotRunWhenTheHostRefusesStillClosesTheHandle) {
    tolvan::TestHost host;
    // An answer of 1 to 1040 means the dialog does not run, so 1051 and 1042 are left out. 1021
    // still has to follow, or the handle would stay open, and the caller gets -1 in place of a
    // key.
    host.answer(1040, 1);
    char text[] = "value";
    EXPECT_EQ(Lib_hostdialog(0, 0, text, 5), -1);
    EXPECT_EQ(host.codes(), (std::vector<int32_t>{1020, 1030, 1022, 1053, 1040, 1021}));
    EXPECT_TRUE(host.host().dialogs().open.empty());
}

} // namespace
