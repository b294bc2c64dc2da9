// The main loop and the menu-bar family.
#include "host/host.h"
#include "screen/follow.h"
#include "screen/screen.h"
#include "app.h"

namespace {

constexpr int32_t CLEAR_PLANES = 192;
constexpr int32_t LABEL_BUTTON = 1;
// Slot i sits at column i % 4 and row i / 4, so slot 5 lands at (95, 22). Four columns end at 380,
// exactly where HELP begins.
constexpr int32_t SLOT_STEP_X = 95, SLOT_STEP_Y = 22;
constexpr int32_t HELP_X = 380, QUIT_X = 445;
constexpr int32_t START_X = 255, START_Y = 239;

struct Point {
    int32_t x, y;
};

// Slots in argument order on the menu grid, empty ones skipped; then HELP and QUIT.
void draw_slots(const char *const *labels, int count) {
    // The language is read at each draw, so a redrawn menu follows the host's current setting.
    int32_t language = Lib_language();
    for (int i = 0; i < count; ++i)
        if (labels[i])
            Lib_drawlabel((i % 4) * SLOT_STEP_X, (i / 4) * SLOT_STEP_Y, labels[i], LABEL_BUTTON);
    Lib_drawlabel(HELP_X, 0, label_text(&LABEL_HELP, language), LABEL_BUTTON);
    Lib_drawlabel(QUIT_X, 0, label_text(&LABEL_QUIT, language), LABEL_BUTTON);
}

enum Button { NONE, SET_DOTS, EXEC, HELP, QUIT };

// The buttons' hit regions, tested in this order; every bound is strict.
Button button_at(Point p) {
    struct Region {
        Button button;
        int32_t left, right;
    };
    // These bounds repeat the drawing positions as plain numbers (95 is SLOT_STEP_X, 380 HELP_X,
    // 445 QUIT_X), so moving a label means changing both. With strict bounds a press at x = 95
    // belongs to neither SET_DOTS nor EXEC and gives NONE.
    static const Region regions[] = {
        {SET_DOTS, 0, 95}, {EXEC, 95, 190}, {HELP, 380, 445}, {QUIT, 445, 511}};
    // Only the first menu row reacts: y from 1 to 21 passes, while 0 and 22 do not.
    if (!(0 < p.y && p.y < 22)) return NONE;
    for (const Region &r : regions)
        if (r.left < p.x && p.x < r.right) return r.button;
    return NONE;
}

// Clears first so the action starts without the menu, then puts the cursor back where the button
// was pressed, since dot entry may have moved it, and draws the menu again.
void run_action(Button button, Point press) {
    Lib_clearscreen(CLEAR_PLANES);
    switch (button) {
    case SET_DOTS: enter_dots(); break;
    case EXEC:
        fit_and_display();
        Lib_clearscreen(CLEAR_PLANES);
        break;
    // Unlike EXEC, help returns at once without a clear or a wait, so its lines stay up beside the
    // redrawn menu.
    case HELP: show_help(); break;
    default: break;
    }
    Lib_cursormove(press.x, press.y);
    draw_menu();
}

} // namespace

extern "C" {

void menu_bar4(const char *l1, const char *l2, const char *l3, const char *l4) {
    const char *labels[] = {l1, l2, l3, l4};
    draw_slots(labels, 4);
}

void menu_bar8(const char *l1, const char *l2, const char *l3, const char *l4, const char *l5,
               const char *l6, const char *l7, const char *l8) {
    const char *labels[] = {l1, l2, l3, l4, l5, l6, l7, l8};
    draw_slots(labels, 8);
}

void menu_bar12(const char *l1, const char *l2, const char *l3, const char *l4, const char *l5,
                const char *l6, const char *l7, const char *l8, const char *l9, const char *l10,
                const char *l11, const char *l12) {
    const char *labels[] = {l1, l2, l3, l4, l5, l6, l7, l8, l9, l10, l11, l12};
    draw_slots(labels, 12);
}

void button_row5(const char *l1, const char *l2, const char *l3, const char *l4, const char *l5) {
    const char *labels[] = {l1, l2, l3, l4, l5};
    // The fifth label starts at x = 400, inside HELP's span of 380 to 445, so this row cannot
    // share its line with HELP and QUIT.
    for (int i = 0; i < 5; ++i)
        if (labels[i]) Lib_drawlabel(i * 100, 0, labels[i], LABEL_BUTTON);
}

void draw_menu(void) {
    int32_t language = Lib_language();
    menu_bar4(label_text(&LABEL_SETDOTS, language), label_text(&LABEL_EXEC, language), nullptr,
              nullptr);
}

void show_help(void) {
    Lib_puttext(10, 8, TEXT_HELP_TITLE);
    Lib_puttext(11, 10, TEXT_HELP_NAME);
    Lib_puttext(11, 12, TEXT_HELP_DOTS);
    Lib_puttext(11, 14, TEXT_HELP_SHOWS);
}

// Beside app_main, so that it is linked wherever the application is.
const char *app_description(void) {
    return "The parabola-fit application: the operator places dots with the pointer and it "
           "draws the parabola that fits them best.";
}

// The loop sets no status of its own; a normal end after QUIT is reported as 0.
int32_t app_main(void) {
    Lib_resetscreen();
    draw_menu();
    zk::CursorAt last = {START_X, START_Y};
    Lib_cursoron(last.x, last.y);
    for (;;) {
        Point p;
        int32_t key = zk::follow_pointer(last, p.x, p.y);
        if (key != KEY_EXECUTE) continue;
        Button button = button_at(p);
        // QUIT returns before run_action, so the screen is left as it stands.
        if (button == QUIT) return 0;
        // A press outside the buttons changes nothing on the screen, and a help page on show
        // remains.
        if (button != NONE) run_action(button, p);
    }
}

} // extern "C"
