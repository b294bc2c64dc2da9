/* screen/ — the screen toolkit: geometry, whole-screen fills and clears, the confirmation
 * button, message boxes, the key wait, the host dialog and saved screen areas.
 *
 * A plane mask selects the bit planes a fill touches (bit 7 text, bit 6 graphics on this
 * device). */
#ifndef ZENTHRAK_SCREEN_H
#define ZENTHRAK_SCREEN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Screen width and height in pixels: the newer size service, or the older one on a host that
 * answers it with SERVICE_UNSUPPORTED. A host that lacks both yields SERVICE_UNSUPPORTED. */
int32_t Lib_screenwidth(void);
int32_t Lib_screenheight(void);

/* Fills the whole screen with `value` in the planes of `mask`; the host's status. */
int32_t Lib_fillscreen(int32_t mask, int32_t value);

/* Clears the planes of `mask`; bit 0 also resets service 454, bit 5 service 455. */
void Lib_clearscreen(int32_t mask);

/* The sequence an application starts with: 211 (32), 200 (224), clear 192, 1010. */
void Lib_resetscreen(void);

/* ---- Exchanges with the operator ----------------------------------------------------- */
/* Puts up a button with `label`, its top-left corner at (x, y), and waits until the execute
 * or cancel key is pressed with the pointer on it (its edges count as on it): that key code
 * (1 or 2), or -1 with nothing drawn when the button does not fit on the screen. The cursor
 * is shown for the wait and left shown or hidden as it was found. */
int32_t Lib_confirm(int32_t x, int32_t y, const char *label);

/* A message box at (x, y) titled "Error" in the host's language. The plain box with a title
 * of the caller's own is Lib_msgbox (host.h). */
void Lib_errorbox(int32_t x, int32_t y, const char *text);

/* Writes a prompt on text row 30 and waits for the execute or cancel key, then erases the
 * prompt: 1 or 2. */
int32_t Lib_waitkey(void);

/* Runs one host dialog at (x, y) showing `text` and `value`. `text` must be writable: one
 * longer than 40 bytes is cut to 40 in place. The dialog's answer, or -1 when the host would
 * not run it. */
int32_t Lib_hostdialog(int32_t x, int32_t y, char *text, int32_t value);

/* ---- Saved areas --------------------------------------------------------------------- */
/* Up to 50 rectangles saved at once, each in a host buffer whose layout is the host's. */
enum { SAVED_AREA_SLOTS = 50 };
typedef struct SavedAreaTable {
    void *buffer[SAVED_AREA_SLOTS]; /* null: the slot is empty */
} SavedAreaTable;
extern SavedAreaTable lib_savedareas;

/* Bytes of the buffer for the rectangle with inclusive corners (x0, y0), (x1, y1):
 * ((x1 - x0 + 1) / 8 + 1) * (y1 - y0 + 1) + 20, worked without overflow. */
int64_t Lib_areabytes(int32_t x0, int32_t y0, int32_t x1, int32_t y1);

/* Saves the planes of `mask` in the rectangle into the lowest empty slot, then clears them
 * there: the slot (0..49); -1 with the screen untouched when every slot is taken; -1 with
 * the rectangle cleared but nothing saved when the host has no memory. */
int32_t Lib_savearea(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t mask);

/* Puts a saved rectangle back and frees its buffer; the slot becomes empty. A slot outside
 * 0..49 or an empty one does nothing. */
void Lib_restorearea(int32_t slot);

/* Marks every slot empty without freeing the buffers. */
void Lib_clearareas(void);

#ifdef __cplusplus
}
#endif

#endif
