#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "tests/support/shown_calls.h"
#include "tolvan/seam/test_host.h"

using shown_calls::find_call;
using shown_calls::shown_from;
using shown_calls::whole_screen_fill;
using shown_calls::operator+;
using Lines = std::vector<std::string>;

namespace {

constexpr int EXEC_KEY = KEY_EXECUTE, CANCEL_KEY = KEY_CANCEL;

struct Labels {
    const char *set_dots, *exec, *help, *quit;
};
const Labels english = {" SET DOTS ", "   EXEC   ", " HELP ", " QUIT "};
const Labels japanese = {"ドット設定", "放物線近似", " ﾍﾙﾌﾟ ", " 終了 "};

// The application's menu bar as the host sees it drawn: two language questions (the menu
// and the bar routine each ask), then the four buttons.
Lines menu_bar(const Labels &l) {
    auto button = [](int x, const char *text) {
        return "1065 " + std::to_string(x) + " 0 '" + text + "' 1";
    };
    return {"1",
            "1",
            button(0, l.set_dots),
            button(95, l.exec),
            button(380, l.help),
            button(445, l.quit)};
}

const Lines help_lines = {
    "403 10 8 '【機能概要】      　　　　　　   ZENTHRAK'",
    "403 11 10 '＜放物線近似 サンプル＞'",
    "403 11 12 '３～５１２個のドット設定の後、最小自乗法２次曲線'",
    "403 11 14 '近似を行い求めた放物線を表示します。'",
};

const Lines screen_setup = Lines{"211 32", "200 224"} + whole_screen_fill(192, 0) + Lines{"1010"} +
                           menu_bar(english) + Lines{"1011 255 239"};

// Runs app_main until it returns (QUIT) or waits for a report the test did not queue.
std::optional<int32_t> run_app() {
    try {
        return app_main();
    } catch (const tolvan::Stopped &) {
        return std::nullopt;
    }
}

// The text whose address a call sent in a word.
const char *text_at(HostWord word) {
    return reinterpret_cast<const char *>(static_cast<intptr_t>(word));
}

std::string pointer(int x, int y) { return "1006 " + std::to_string(x) + " " + std::to_string(y); }
std::string cursor_to(int x, int y) {
    return "1013 " + std::to_string(x) + " " + std::to_string(y);
}

enum class Action { Nothing, SetDots, Exec, Help, Quit };

const char *name(Action a) {
    const char *names[] = {"nothing", "SET DOTS", "EXEC", "HELP", "QUIT"};
    return names[static_cast<int>(a)];
}

// Which action a single report starts, told from what follows it: QUIT returns; every other
// action clears first and then writes the dot-entry instructions (SET DOTS), the help text
// (HELP) or neither (EXEC).
Action action_started_by(int x, int y, int key) {
    tolvan::TestHost host;
    host.queue(x, y, key);
    std::optional<int32_t> result = run_app();
    Lines lines = shown_from(host);
    size_t after = find_call(lines, pointer(x, y)) + 1;
    if (after < lines.size() && lines[after] == cursor_to(x, y)) ++after;
    Lines rest(lines.begin() + static_cast<long>(after), lines.end());
    if (result) {
        EXPECT_EQ(*result, 0);
        EXPECT_EQ(rest, Lines{}) << "QUIT returns at once";
        return Action::Quit;
    }
    if (rest.empty()) return Action::Nothing;
    const Lines clear = whole_screen_fill(192, 0);
    if (rest.size() < 3 || !std::equal(clear.begin(), clear.end(), rest.begin())) {
        ADD_FAILURE() << "an action clears first";
        return Action::Nothing;
    }
    const std::string next = rest.size() > 3 ? rest[3] : "";
    if (next.rfind("403 5 29 '実行キー", 0) == 0) return Action::SetDots;
    if (next == help_lines[0]) return Action::Help;
    return Action::Exec;
}

} // namespace

TEST(MenuLoop, StartsWithTheScreenSetUpAndQuitEndsAtOnce) {
    tolvan::TestHost host;
    host.queue(450, 10, EXEC_KEY);
    EXPECT_EQ(run_app(), 0);
    EXPECT_EQ(shown_from(host), (screen_setup + Lines{pointer(450, 10), cursor_to(450, 10)}));
    EXPECT_EQ(host.queued(), 0u);
}

TEST(MenuLoop, LabelsFollowTheHostLanguageByteForByte) {
    struct Case {
        int language;
        const Labels *labels;
    };
    const Case cases[] = {{0, &english}, {1, &japanese}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        tolvan::Options options;
        options.language = c.language;
        tolvan::TestHost host(options);
        draw_menu();
        EXPECT_EQ(shown_from(host), menu_bar(*c.labels));
        const size_t lengths[] = {10, 10, 6, 6};
        const auto drawn = host.calls_of(1065);
        ASSERT_EQ(drawn.size(), 4u);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(std::strlen(text_at(drawn[i].words[2])), lengths[i]);
    }
}

// All bounds are strict; the empty slots, the cancel key and other keys start nothing.
TEST(MenuLoop, PressesStartTheButtonUnderThePointer) {
    struct Case {
        int x, y, key;
        Action action;
    };
    const Case cases[] = {
        {1, 1, EXEC_KEY, Action::SetDots},      {94, 21, EXEC_KEY, Action::SetDots},
        {95, 10, EXEC_KEY, Action::Nothing},    {96, 10, EXEC_KEY, Action::Exec},
        {189, 21, EXEC_KEY, Action::Exec},      {190, 10, EXEC_KEY, Action::Nothing},
        {300, 10, EXEC_KEY, Action::Nothing},   {380, 10, EXEC_KEY, Action::Nothing},
        {381, 1, EXEC_KEY, Action::Help},       {444, 21, EXEC_KEY, Action::Help},
        {445, 10, EXEC_KEY, Action::Nothing},   {446, 10, EXEC_KEY, Action::Quit},
        {510, 21, EXEC_KEY, Action::Quit},      {511, 10, EXEC_KEY, Action::Nothing},
        {2000, 10, EXEC_KEY, Action::Nothing},  {-1, 10, EXEC_KEY, Action::Nothing},
        {50, 0, EXEC_KEY, Action::Nothing},     {50, 22, EXEC_KEY, Action::Nothing},
        {450, 0, EXEC_KEY, Action::Nothing},    {450, 22, EXEC_KEY, Action::Nothing},
        {50, 300, EXEC_KEY, Action::Nothing},   {50, 10, CANCEL_KEY, Action::Nothing},
        {150, 10, CANCEL_KEY, Action::Nothing}, {400, 10, CANCEL_KEY, Action::Nothing},
        {450, 10, CANCEL_KEY, Action::Nothing}, {450, 10, 0, Action::Nothing},
        {450, 10, 3, Action::Nothing},          {50, 10, -1, Action::Nothing},
    };
    for (const Case &c : cases)
        EXPECT_STREQ(name(action_started_by(c.x, c.y, c.key)), name(c.action))
            << "press at " << c.x << "," << c.y << " key " << c.key;
}

// The cursor follows the pointer, and only when the reported position changes; the first
// report at the point where the cursor was shown moves nothing.
TEST(MenuLoop, CursorMovesOnlyWhenThePointerMoved) {
    tolvan::TestHost host;
    host.queue(255, 239);
    host.queue(10, 300);
    host.queue(10, 300);
    host.queue(10, 300, CANCEL_KEY);
    host.queue(11, 300);
    host.queue(11, 301, EXEC_KEY);
    host.queue(450, 10, EXEC_KEY);
    EXPECT_EQ(run_app(), 0);
    const Lines loop = {
        pointer(255, 239),  pointer(10, 300), cursor_to(10, 300), pointer(10, 300),
        pointer(10, 300),   pointer(11, 300), cursor_to(11, 300), pointer(11, 301),
        cursor_to(11, 301), pointer(450, 10), cursor_to(450, 10),
    };
    EXPECT_EQ(shown_from(host), screen_setup + loop);
}

// HELP clears, writes the help text, puts the cursor back on the button and redraws the
// menu bar over the text, which stays until the next action clears the screen.
TEST(MenuLoop, HelpTextStaysUnderTheRedrawnMenu) {
    tolvan::TestHost host;
    host.queue(400, 10, EXEC_KEY);
    host.queue(400, 10);  // where the cursor was put back: nothing to move
    host.queue(300, 300); // the pointer elsewhere: the cursor follows
    EXPECT_FALSE(run_app().has_value());
    const Lines after_press = whole_screen_fill(192, 0) + help_lines + Lines{cursor_to(400, 10)} +
                              menu_bar(english) +
                              Lines{pointer(400, 10), pointer(300, 300), cursor_to(300, 300)};
    EXPECT_EQ(shown_from(host),
              (screen_setup + Lines{pointer(400, 10), cursor_to(400, 10)} + after_press));
    EXPECT_EQ(std::strlen(text_at(host.calls_of(403)[0].words[2])), 41u);
    // Text plane: the menu bar along the top and the help lines (rows 8 to 14) below it.
    EXPECT_GT(host.count_set(tolvan::kTextPlane, {0, 0, 511, 21}), 0);
    EXPECT_GT(host.count_set(tolvan::kTextPlane, {80, 8 * 15, 511, 15 * 15 - 1}), 0);
}

// Each action starts with a clear and ends with the cursor on the pressed button and the
// menu bar redrawn; EXEC clears once more after its display.
TEST(MenuLoop, ActionsEndWithTheCursorOnTheButtonAndTheMenuRedrawn) {
    struct Case {
        const char *action;
        int x, y;
        std::vector<tolvan::PointerReport> during; // reports the action itself takes
        bool clears_after;
    };
    const Case cases[] = {
        {"SET DOTS",
         50,
         10,
         {{60, 100, EXEC_KEY}, {70, 100, EXEC_KEY}, {80, 120, EXEC_KEY}, {80, 120, CANCEL_KEY}},
         false},
        // Cancel on the confirmation button ends the display; the menu ignores a cancel.
        {"EXEC", 150, 10, {{460, 10, CANCEL_KEY}}, true},
        {"HELP", 400, 10, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action);
        tolvan::TestHost host;
        host.queue(c.x, c.y, EXEC_KEY);
        for (const auto &r : c.during) host.queue(r.x, r.y, r.key);
        EXPECT_FALSE(run_app().has_value());
        const Lines lines = shown_from(host);
        const size_t press = find_call(lines, pointer(c.x, c.y));
        ASSERT_NE(press, std::string::npos);
        const size_t start = press + 2; // the report and the cursor's move to it
        EXPECT_EQ(Lines(lines.begin() + start, lines.begin() + start + 3),
                  whole_screen_fill(192, 0));
        const size_t back = find_call(lines, cursor_to(c.x, c.y), start);
        ASSERT_NE(back, std::string::npos) << "the cursor is put back on the button";
        ASSERT_GE(back, start + 6);
        if (c.clears_after) {
            EXPECT_EQ(Lines(lines.begin() + back - 3, lines.begin() + back),
                      whole_screen_fill(192, 0));
        }
        EXPECT_EQ(Lines(lines.begin() + back + 1, lines.begin() + back + 7), menu_bar(english));
    }
}

// The language is asked afresh at every redraw; a code other than 0 or 1 shows English.
TEST(MenuLoop, LabelsFollowTheLanguageFromTheNextRedraw) {
    tolvan::TestHost host;
    const int32_t by_drawing[] = {0, 1, 7, -1};
    int asked = 0;
    host.answer(1, [&](ServiceBlock &b) { b.word[0] = by_drawing[asked++ / 2 % 4]; });
    for (int i = 0; i < 3; ++i) host.queue(400, 10, EXEC_KEY);
    host.queue(450, 10, EXEC_KEY);
    EXPECT_EQ(run_app(), 0);
    std::vector<std::string> labels;
    for (const auto &call : host.calls_of(1065)) labels.push_back(tolvan::texts_of(call).at(0));
    const Labels *expected[] = {&english, &japanese, &english, &english};
    Lines want;
    for (const Labels *l : expected) want = want + Lines{l->set_dots, l->exec, l->help, l->quit};
    EXPECT_EQ(labels, want);
}

// The bar routines ask the language first, draw the given slots on the grid in argument
// order skipping empty ones, then HELP and QUIT; the plain row asks nothing and adds nothing.
TEST(MenuBars, SlotsOnTheGridThenHelpAndQuit) {
    const char *a = "A", *b = "B", *c = "C";
    struct Case {
        const char *routine;
        void (*draw)(const char *a, const char *b, const char *c);
        Lines drawn;
    };
    auto slot = [](int x, int y, const char *t) {
        return "1065 " + std::to_string(x) + " " + std::to_string(y) + " '" + t + "' 1";
    };
    const Lines help_and_quit = {slot(380, 0, " HELP "), slot(445, 0, " QUIT ")};
    const Case cases[] = {
        {"menu_bar4",
         [](const char *a, const char *, const char *c) { menu_bar4(a, nullptr, nullptr, c); },
         Lines{"1", slot(0, 0, a), slot(285, 0, c)} + help_and_quit},
        {"menu_bar8",
         [](const char *a, const char *b, const char *c) {
             menu_bar8(nullptr, a, nullptr, nullptr, b, nullptr, nullptr, c);
         },
         Lines{"1", slot(95, 0, a), slot(0, 22, b), slot(285, 22, c)} + help_and_quit},
        {"menu_bar12",
         [](const char *a, const char *b, const char *c) {
             menu_bar12(nullptr, nullptr, a, nullptr, nullptr, nullptr, nullptr, nullptr, b,
                        nullptr, c, nullptr);
         },
         Lines{"1", slot(190, 0, a), slot(0, 44, b), slot(190, 44, c)} + help_and_quit},
        {"menu_bar12 empty",
         [](const char *, const char *, const char *) {
             menu_bar12(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr, nullptr, nullptr, nullptr);
         },
         Lines{"1"} + help_and_quit},
        {"button_row5",
         [](const char *a, const char *b, const char *c) { button_row5(a, b, nullptr, c, a); },
         Lines{slot(0, 0, a), slot(100, 0, b), slot(300, 0, c), slot(400, 0, a)}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.routine);
        tolvan::TestHost host;
        k.draw(a, b, c);
        EXPECT_EQ(shown_from(host), k.drawn);
    }
}
