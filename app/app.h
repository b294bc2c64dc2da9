/* app/ — the parabola-fit application: menu bar, dot entry, fit and display. */
#ifndef ZENTHRAK_APP_H
#define ZENTHRAK_APP_H

#include <stdint.h>

#include "host/service_block.h"
#include "numeric/numeric.h"
#include "zenthrak/description.h" /* app_description, for the host's --help */

#ifdef __cplusplus
extern "C" {
#endif

/* Two zero-terminated Shift-JIS texts: English at index 0, Japanese at index 1; the language
 * code of user service 1 is the index. */
typedef struct LabelPair {
    const char *text[2];
} LabelPair;

extern const LabelPair LABEL_HELP, LABEL_QUIT, LABEL_SETDOTS, LABEL_EXEC, LABEL_PROC3, LABEL_PROC4;

/* The text of a pair for a language code; any code but 1 (Japanese) gives the English. */
const char *label_text(const LabelPair *pair, int32_t language);

/* The lines and messages shown in Japanese whatever the language, in Shift-JIS (texts.cpp):
 * dot entry's key lines and refusal, the confirmation button's label, the help page. */
extern const char TEXT_DOTS_EXECUTE[], TEXT_DOTS_CANCEL[], TEXT_TOO_FEW_DOTS[], TEXT_CONFIRM[];
extern const char TEXT_HELP_TITLE[], TEXT_HELP_NAME[], TEXT_HELP_DOTS[], TEXT_HELP_SHOWS[];

/* The dots of the latest dot entry, in the order they were set. */
enum { DOT_CAPACITY = 512 };
typedef struct Dot {
    int32_t x, y;
} Dot;
typedef struct DotTable {
    Dot dots[DOT_CAPACITY];
    int32_t count;
} DotTable;
extern DotTable app_dots;

/* The samples handed to the fit: entries 0 to count-1 copied from app_dots at each EXEC. */
typedef struct FitTable {
    FitPoint points[DOT_CAPACITY];
} FitTable;
extern FitTable app_fit;

/* The application: runs the menu loop until QUIT and returns 0. */
int32_t app_main(void);


/* Menu bars: label texts or null for an empty slot; all but button_row5 add HELP and QUIT
 * at the right of the first row, in the host's language. */
void draw_menu(void);
void menu_bar4(const char *l1, const char *l2, const char *l3, const char *l4);
void menu_bar8(const char *l1, const char *l2, const char *l3, const char *l4, const char *l5,
               const char *l6, const char *l7, const char *l8);
void menu_bar12(const char *l1, const char *l2, const char *l3, const char *l4, const char *l5,
                const char *l6, const char *l7, const char *l8, const char *l9, const char *l10,
                const char *l11, const char *l12);
void button_row5(const char *l1, const char *l2, const char *l3, const char *l4, const char *l5);
void show_help(void);

/* SET DOTS: collects 3 to 512 dots into app_dots. */
void enter_dots(void);

/* EXEC: plots the dots, fits and draws the parabola (or the error line) and waits for the
 * confirmation button. */
void fit_and_display(void);

#ifdef __cplusplus
}
#endif

#endif
