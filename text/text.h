/* text/ — the library's formatted-output engine, numeric fields drawn at pixel positions and
 * the elapsed-time line.
 *
 * The engine expands a format in the percent style: flags in the order - # + 0 (each at most
 * once; one out of order is taken as the conversion letter), width (digits, then *),
 * precision (. digits, then *), size l (32-bit, the default) or h (16-bit), then one of
 * c d u o x s f e g (either case; any other letter is emitted itself). A precision cuts the
 * text of c, d, u, o, x and s; 'e', 'f' and 'g' take it as their number of fraction digits.
 * The text of a numeric or character conversion is cut at 79 characters (the engine's
 * 80-byte scratch and its terminator); a string (%s) is taken where it stands and cut only by
 * its precision. The engine keeps one state for the whole module: one print call at a time.
 *
 * Sign mode of the number-to-text routines: 0 unsigned, 1 '-' for negative values, 2 also '+'
 * before positive ones. The fixed and exponent texts put '-' before any value below zero,
 * whatever the mode, and in mode 2 '+' before zero as well; a value that is not a number
 * never takes '-', whatever its sign bit ("nan", "+nan" in mode 2), while an infinity keeps
 * its sign. */
#ifndef ZENTHRAK_TEXT_H
#define ZENTHRAK_TEXT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Formatted output ---------------------------------------------------------------- */

/* Writes the text into buffer (which must have room for all of it and the terminator) and
 * ends it with a zero byte; the count of characters before the terminator. */
int32_t Lib_printbuf(char *buffer, const char *format, ...);
/* Sends the text one character at a time through user service 563, bracketed by 560 and
 * 561 when service 567 denies the output code; the count of characters. */
int32_t Lib_printcon(const char *format, ...);
/* Emits one character to the target of the running print call (buffer mode when mode is
 * non-zero, else the console) and counts it. */
void Lib_emitchar(int32_t mode, char c);

/* ---- Number to text: the caller's buffer must hold the whole text -------------------- */

/* Fixed-point text with p fraction digits (negative: 6), rounded half up, always with a
 * point; "inf" or "nan" for those values. Returns buffer. */
char *Lib_fixedtext(double value, char *buffer, int32_t p, int32_t sign_mode);
/* d.ddde+XX with p fraction digits (negative: 6), the exponent truncated toward zero; the
 * asterisk text beyond an exponent of 308; "inf" or "nan" (upper case with upper set).
 * Returns buffer. */
char *Lib_exptext(double value, char *buffer, int32_t p, int32_t sign_mode, int32_t upper);
/* Digits of value in base 8, 16 or (any other base) 10, as 32-bit (long_flag 1) or 16-bit
 * (0); returns the address of the terminating zero. */
char *Lib_inttext(int32_t value, char *buffer, int32_t base, int32_t sign_mode, int32_t long_flag,
                  int32_t upper);

/* ---- Numeric fields through user service 402: 0, or -1 for a position off the screen or
 * a text the host refused. Cells are 8 pixels wide, 16 with size non-zero. ------------ */

/* A sign cell at x, then the three digits of |n| (nothing more when |n| >= 1000). */
int32_t Lib_putnum3s(int32_t value, int32_t size, int32_t x, int32_t y, int32_t n);
/* The three digits of |n| from x (nothing when |n| >= 1000). */
int32_t Lib_putnum3(int32_t value, int32_t size, int32_t x, int32_t y, int32_t n);
/* The integer part of v right-aligned in twelve cells ending at x, a '-' just before its
 * first digit; twelve asterisks when |v| is 10^12 or more, or not a number. */
int32_t Lib_putnum12(int32_t value, int32_t size, int32_t x, int32_t y, double v);
/* A sign cell at x, then the integer part of v laid out by "%<type>f" (zero-filled with
 * zero_fill); type 2..13, 10..13 from 10^8 on; -1 for any other type. */
int32_t Lib_putnumf(int32_t value, int32_t size, int32_t type, int32_t zero_fill, int32_t x,
                    int32_t y, double v);

/* ---- Lines at a character cell through user service 403 ------------------------------ */

/* Clears 30 cells, then shows "label ms(msec)" from the host's tick count; the ms. */
int32_t Lib_putelapsed(int32_t column, int32_t row, const char *label);
/* The text (up to 59 bytes) as it is; the result of user service 403. */
int32_t Lib_putlabel(int32_t column, int32_t row, const char *text);
/* The text followed by the number in decimal (up to 59 bytes); the result of 403. */
int32_t Lib_putlabelnum(int32_t column, int32_t row, const char *text, int32_t number);

#ifdef __cplusplus
}
#endif

#endif
