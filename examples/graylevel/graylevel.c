/* Gray-level inspection, a device tool: the operator points at a spot of the part in the
 * camera's picture (gray image memory 0) and presses execute; the tool measures the mean gray
 * level and its standard deviation in a 32 x 32 window there and shows them beside the spot.
 * STORE keeps the last mean as the current channel's level in the device's shared settings,
 * where the inspection programs read it; cancel takes the result off the picture, and so does
 * QUIT, which ends the tool.
 * Exit status 0 after QUIT, 1 when there is no picture to inspect. */
#include <stdint.h>
#include <string.h>

#include <host/host.h>
#include <image/image.h>
#include <screen/screen.h>
#include <settings/settings.h>
#include <text/text.h>
#include <zenthrak/description.h>

#include "graylevel.h"

enum {
    WINDOW = 32, /* the measured window's side, in pixels */
    CELL_WIDTH = 8,
    CELL_HEIGHT = 15, /* a text cell */
    COLUMNS = 64,     /* text cells across the screen */
    PANEL_COLUMNS = 20,
    PANEL_ROWS = 3, /* the result beside the spot, in cells */
    PANEL_TOP = 3,
    PANEL_END = 31, /* it lies in rows 3..30, below the lines on top */
    TEXT_PLANE = 128,
    GRAPHICS_PLANE = 64,
    BOX_X = 96,
    BOX_Y = 200, /* where message boxes stand */
    NO_SLOT = -1
};

typedef struct Button {
    const Text *label;
    int32_t x, y, width, height;
} Button;

/* What the operator has measured: the last result and the saved area its panel covers. */
typedef struct Result {
    int shown;
    double mean, deviation;
    int32_t slot; /* Lib_savearea's slot, or NO_SLOT */
} Result;

static Button store_button = {&TEXT_STORE, 352, 452, 0, 0};
static Button quit_button = {&TEXT_QUIT, 440, 452, 0, 0};

/* ---- Buttons ---------------------------------------------------------------------------- */

static void draw_button(Button *button, int32_t attribute) {
    const char *label = say(button->label);
    Lib_textsize((int32_t)strlen(label), &button->width, &button->height);
    Lib_drawlabel(button->x, button->y, label, attribute);
}

static int on_button(const Button *button, int32_t x, int32_t y) {
    return x >= button->x && x < button->x + button->width && y >= button->y &&
           y < button->y + button->height;
}

/* ---- Measuring -------------------------------------------------------------------------- */

/* The statistics of the window centred on (x, y), copied from the picture into host memory:
 * 0, -1 when the window leaves the picture, -2 when the host has no memory for it. */
static int32_t measure(const uint8_t *picture, int32_t x, int32_t y, Result *result) {
    const int32_t width = Lib_width(), height = Lib_height();
    const int32_t left = x - WINDOW / 2, top = y - WINDOW / 2;
    if (left < 0 || top < 0 || left + WINDOW > width || top + WINDOW > height) return -1;
    double *samples = Lib_memalloc(WINDOW * WINDOW * (int32_t)sizeof(double));
    if (!samples) return -2;
    for (int32_t row = 0; row < WINDOW; row++)
        for (int32_t column = 0; column < WINDOW; column++)
            samples[row * WINDOW + column] = picture[(top + row) * width + left + column];
    double variance;
    Lib_stats(WINDOW * WINDOW, samples, &result->mean, &variance, &result->deviation);
    Lib_memfree(samples);
    return 0;
}

/* ---- Showing a result ------------------------------------------------------------------- */

static int32_t clamp(int32_t value, int32_t low, int32_t high) {
    return value < low ? low : value > high ? high : value;
}

/* The window's outline in the graphics plane, over the picture. */
static void outline_window(int32_t x, int32_t y) {
    const int32_t left = x - WINDOW / 2, top = y - WINDOW / 2;
    const int32_t right = left + WINDOW - 1, bottom = top + WINDOW - 1;
    Lib_line(left, top, right, top, 1);
    Lib_line(right, top, right, bottom, 1);
    Lib_line(right, bottom, left, bottom, 1);
    Lib_line(left, bottom, left, top, 1);
}

/* The panel beside the spot: the text plane it covers is saved first, so taking the result
 * off puts back whatever was there. */
static void show_result(int32_t x, int32_t y, Result *result) {
    const int32_t column = clamp((x + WINDOW) / CELL_WIDTH, 0, COLUMNS - PANEL_COLUMNS);
    const int32_t row = clamp((y - WINDOW / 2) / CELL_HEIGHT, PANEL_TOP, PANEL_END - PANEL_ROWS);
    const int32_t left = column * CELL_WIDTH, top = row * CELL_HEIGHT;
    result->slot = Lib_savearea(left, top, left + PANEL_COLUMNS * CELL_WIDTH - 1,
                                top + PANEL_ROWS * CELL_HEIGHT - 1, TEXT_PLANE);
    char line[64];
    Lib_puttext(column, row, say(&TEXT_AT));
    const int32_t digits = left + ((int32_t)strlen(say(&TEXT_AT)) + 1) * CELL_WIDTH;
    Lib_putnum3(1, 0, digits, top, x);
    Lib_puttext((digits + 4 * CELL_WIDTH) / CELL_WIDTH, row, "y");
    Lib_putnum3(1, 0, digits + 6 * CELL_WIDTH, top, y);
    Lib_printbuf(line, "%-8s%8.2f", say(&TEXT_MEAN), result->mean);
    Lib_puttext(column, row + 1, line);
    Lib_printbuf(line, "%-8s%8.2f", say(&TEXT_DEVIATION), result->deviation);
    Lib_puttext(column, row + 2, line);
    outline_window(x, y);
    result->shown = 1;
}

static void take_result_off(Result *result) {
    if (!result->shown) return;
    Lib_restorearea(result->slot);
    Lib_clearscreen(GRAPHICS_PLANE);
    result->slot = NO_SLOT;
    result->shown = 0;
}

static void inspect_at(const uint8_t *picture, int32_t x, int32_t y, Result *result) {
    Result measured = *result;
    const int32_t status = measure(picture, x, y, &measured);
    if (status != 0) {
        Lib_errorbox(BOX_X, BOX_Y, say(status == -1 ? &TEXT_OUTSIDE : &TEXT_NO_MEMORY));
        return;
    }
    take_result_off(result);
    *result = measured;
    show_result(x, y, result);
    Lib_putelapsed(1, 2, say(&TEXT_ELAPSED));
}

/* ---- The stored level ------------------------------------------------------------------- */

static void show_stored_level(void) {
    char line[64];
    Lib_printbuf(line, say(&TEXT_STORED), Lib_getchlevel(), Lib_getchannel());
    Lib_puttext(1, 1, line);
}

static void store_level(const Result *result) {
    if (!result->shown) {
        Lib_errorbox(BOX_X, BOX_Y, say(&TEXT_MEASURE_FIRST));
        return;
    }
    Lib_setchlevel((int32_t)(result->mean + 0.5));
    show_stored_level();
}

/* ---- The tool --------------------------------------------------------------------------- */

static void draw_screen(void) {
    Lib_puttext(1, 0, say(&TEXT_TITLE));
    show_stored_level();
    Lib_puttext(1, 30, say(&TEXT_HINT));
    draw_button(&store_button, 1);
    draw_button(&quit_button, 1);
}

/* A press on a button shows it pressed while its action runs. */
static void press(Button *button, void (*action)(const Result *), const Result *result) {
    draw_button(button, 2);
    if (action) action(result);
    draw_button(button, 1);
}

/* What --help says the program is. */
const char *app_description(void) {
    return "Measures the gray level of a 32 x 32 window of the camera's picture under the "
           "pointer and stores its mean as the current channel's level.";
}

int32_t app_main(void) {
    const uint8_t *picture = Lib_graymemaddr(0);
    Lib_resetscreen();
    if (!picture) {
        Lib_msgbox(BOX_X, BOX_Y, say(&TEXT_TITLE), say(&TEXT_NO_PICTURE));
        return 1;
    }
    draw_screen();

    Result result = {0, 0.0, 0.0, NO_SLOT};
    int32_t x, y;
    Lib_pointerpos(&x, &y);
    Lib_cursoron(x, y);
    int32_t cursor_x = x, cursor_y = y;
    for (;;) {
        const int32_t key = Lib_pointer(&x, &y);
        if (x != cursor_x || y != cursor_y) {
            Lib_cursormove(x, y);
            cursor_x = x;
            cursor_y = y;
        }
        if (key == KEY_CANCEL) take_result_off(&result);
        if (key != KEY_EXECUTE) continue;
        if (on_button(&quit_button, x, y)) {
            press(&quit_button, NULL, &result);
            break;
        }
        if (on_button(&store_button, x, y))
            press(&store_button, store_level, &result);
        else
            inspect_at(picture, x, y, &result);
    }
    /* The saved area goes back to the screen and its buffer to the host. */
    take_result_off(&result);
    Lib_cursoroff();
    return 0;
}
