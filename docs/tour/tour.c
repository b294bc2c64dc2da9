/* The guide's pictures: a device application that shows, one page at a time, what the guide
 * explains: the screen and its planes, text cells and numeric fields, buttons, message boxes.
 * Each page waits for the execute key; tour.script takes its picture before the press. */
#include <stdint.h>

#include <host/host.h>
#include <image/image.h>
#include <numeric/numeric.h>
#include <screen/screen.h>
#include <text/text.h>

#include "tour.h"

/* EVERYTHING is 128 + 64, the two planes over the gray image; the image itself is not in it and
   needs Lib_cleargraybits. */
enum { TEXT_PLANE = 128, GRAPHICS_PLANE = 64, EVERYTHING = 192 };

/* Other keys and the pointer's position are dropped; only execute ends the loop. */
static void wait_for_execute(void) {
    int32_t x, y;
    while (Lib_pointer(&x, &y) != KEY_EXECUTE) {
    }
}

/* ---- The screen: the gray image beneath, the graphics plane, the text plane ------------- */

/* Dark at the top left, mid-gray at the bottom right, so that white text reads everywhere. */
static void fill_gray_ramp(void) {
    uint8_t *pixels = Lib_graymemaddr(0);
    const int32_t width = Lib_width(), height = Lib_height();
    /* x + y ends at width + height - 2, so the levels run from 0 to 160: on 512 x 480 the last
       pixel gives 990 * 160 / 990. Dividing first would leave 0 everywhere but in that corner. */
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++)
            pixels[y * width + x] = (uint8_t)((x + y) * 160 / (width + height - 2));
}

static void screen_page(void) {
    fill_gray_ramp();
    Lib_puttext(0, 0, "(0, 0)");
    /* The labels on the right end in the last column: 56 + 8 characters and 54 + 10 both make 64. */
    Lib_puttext(56, 0, "(511, 0)");
    Lib_puttext(0, 31, "(0, 479)");
    Lib_puttext(54, 31, "(511, 479)");
    Lib_puttext(4, 3, "512 x 480 pixels, one byte each, eight planes:");
    Lib_puttext(4, 5, "bit 7   text plane: white (Lib_puttext, labels, boxes)");
    Lib_puttext(4, 6, "bit 6   graphics plane: green (dots and lines)");
    Lib_puttext(4, 7, "bits 0-5  the gray image beneath (gray memory 0)");
    Lib_line(64, 160, 447, 160, 1);
    Lib_line(447, 160, 447, 400, 1);
    Lib_line(447, 400, 64, 400, 1);
    Lib_line(64, 400, 64, 160, 1);
    /* With y = 0.005 x^2 - 2.56 x + 497.68 the vertex lies at x = 2.56 / 0.01 = 256 and y = 170,
       where the cross is drawn; a change to one needs a change to the other. */
    Lib_drawparabola(64, 160, 447, 400, 0.005, -2.56, 497.68);
    Lib_drawcross(256, 170);
    Lib_puttext(9, 27, "Lib_line, Lib_drawparabola, Lib_drawcross");
}

/* ---- Text cells and numeric fields ------------------------------------------------------ */

static void cell_grid(int32_t column, int32_t row, int32_t columns, int32_t rows) {
    const int32_t left = column * 8, top = row * 15;
    const int32_t right = left + 8 * columns, bottom = top + 15 * rows;
    /* Both loops run one past the count to close the grid: 24 columns by 3 rows take 4 horizontal
       and 25 vertical lines. */
    for (int32_t r = 0; r <= rows; r++) Lib_line(left, top + 15 * r, right, top + 15 * r, 1);
    for (int32_t c = 0; c <= columns; c++) Lib_line(left + 8 * c, top, left + 8 * c, bottom, 1);
}

static void cells_page(void) {
    Lib_clearscreen(EVERYTHING);
    /* The planes cleared above do not include the ramp that screen_page left in gray memory 0. */
    Lib_cleargraybits(0, 0xFF);
    Lib_puttext(0, 0, "0         1         2         3         4         5         6");
    Lib_puttext(0, 1, "0123456789012345678901234567890123456789012345678901234567890123");
    Lib_puttext(2, 3, "Lib_puttext(column, row, text): cells of 8 x 15 pixels,");
    Lib_puttext(2, 4, "64 columns and 32 rows (0 to 31).");
    cell_grid(2, 7, 24, 3);
    Lib_puttext(2, 7, "ABC one cell a byte");
    /* In Shift-JIS this is five double-byte characters and a space: 11 bytes, so 11 of the grid's
       24 cells. */
    Lib_puttext(2, 8, TOUR_JAPANESE);
    Lib_puttext(2, 9, TOUR_KATAKANA);
    Lib_puttext(28, 8, "<- double-byte: two cells");
    Lib_puttext(28, 9, "<- half-width kana: one");

    Lib_puttext(2, 13, "Numeric fields at pixel positions (Lib_putnum..., 402):");
    /* These positions are pixels, chosen on the text grid: y 225 is row 15 and x 16 is column 2. */
    Lib_putnum3s(1, 0, 16, 225, -42);
    Lib_putnum12(1, 0, 200, 225, -1234567.0);
    Lib_putnumf(1, 1, 6, 0, 280, 225, 3141.5);
    Lib_puttext(2, 17, "Lib_putnum3s  Lib_putnum12       Lib_putnumf (size 1)");
    char line[64];
    Lib_printbuf(line, "Lib_printbuf: %5.2f %+d %x %e", 3.14159, 42, 255, 1234.5);
    Lib_puttext(2, 20, line);
    Lib_putelapsed(2, 22, "elapsed");
}

/* ---- Buttons and message boxes ---------------------------------------------------------- */

static void buttons_page(void) {
    Lib_clearscreen(EVERYTHING);
    Lib_puttext(2, 1, "Lib_drawlabel(x, y, text, attribute):");
    Lib_drawlabel(40, 40, "SET DOTS", 1);
    Lib_drawlabel(160, 40, "SET DOTS", 2);
    Lib_drawlabel(280, 40, "SET DOTS", 1);
    /* The same label was drawn here just before, so that attribute 0 has something to erase. */
    Lib_drawlabel(280, 40, "SET DOTS", 0);
    Lib_puttext(5, 5, "1 drawn      2 pressed    0 erased");
    int32_t width, height;
    /* 8 is the length of "SET DOTS". */
    Lib_textsize(8, &width, &height);
    char line[64];
    Lib_printbuf(line, "Lib_textsize(8, ...): %d x %d pixels", width, height);
    Lib_puttext(2, 8, line);
    Lib_puttext(2, 12, "Lib_confirm(200, 300, \"OK\") waits for a press on it:");
    Lib_confirm(200, 300, "OK");
}

static void box_page(void) {
    Lib_clearscreen(EVERYTHING);
    Lib_puttext(2, 1, "Lib_msgbox(x, y, title, text) waits for execute or cancel,");
    Lib_puttext(2, 2, "then puts back what the box covered.");
    Lib_msgbox(96, 160, "Inspection", "The window leaves the picture");
}

int32_t app_main(void) {
    Lib_resetscreen();
    screen_page();
    wait_for_execute();
    cells_page();
    wait_for_execute();
    /* No wait_for_execute follows this page or the next: Lib_confirm and Lib_msgbox hold them
       until the operator answers. */
    buttons_page();
    box_page();
    return 0;
}
