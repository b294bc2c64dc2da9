/* host/ — the host link: one wrapper per user service, the module's start-up and the
 * processor probe.
 *
 * A wrapper fills one ServiceBlock in its own frame (code in word 0, parameter k in word k),
 * calls DLL_UserCallBaseFunction and returns word 0 exactly as the host left it, or nothing.
 * Wrappers check nothing: SERVICE_UNSUPPORTED comes back to the caller like any other value.
 * Parameter kinds: int (stored sign-extended), text (address of a zero-terminated Shift-JIS
 * text), out int (address the host writes through), address, char (stored zero-extended). */
#ifndef ZENTHRAK_HOST_H
#define ZENTHRAK_HOST_H

#include <stdint.h>

#include "service_block.h"

#ifdef __cplusplus
extern "C" {
#endif

/* What each service does on the SDK's host, word by word, and what it answers: the table
 * "User services by code" of the host's manual, share/doc/zenthrak/host.md. The comments here
 * say it for the wrappers with names of their own; where a result is "the host's status", the
 * SDK's host answers 0. Drawing is clipped: any coordinate is taken, and what lies off the
 * 512 x 480 screen is not drawn. */

/* ---- Language, version, shared area ------------------------------------------------ */
/* 1: the host's language: 0 English, 1 Japanese (labels pick their text by it). */
int32_t Lib_language(void);
/* 2: the address of the host's shared settings area, the same for the whole run; never free
 * it (settings.h reads and writes it). */
void *Lib_sharedarea(void);
/* 153: sends value; the cursor is left shown or hidden as it was before the call. */
void Lib_user153(int32_t value);
/* 157: the host's version number (0x20016 on the SDK's host unless --host-version). */
int32_t Lib_hostversion(void);

/* ---- Screen set-up and geometry ---------------------------------------------------- */
int32_t Lib_user200(int32_t value); /* 200: the screen reset passes 224 and ignores the result */
void Lib_user211(int32_t value);    /* 211: the screen reset passes 32 */
/* 317: the image width in pixels, known to every host (Lib_width is the same routine);
 * Lib_screenwidth (screen.h) prefers the newer size service. */
int32_t Lib_user317(void);
/* 318: the image height in pixels, known to every host (Lib_height is the same routine). */
int32_t Lib_user318(void);
int32_t Lib_user454(int32_t value); /* 454: the screen clear passes -1 for plane mask bit 0 */
int32_t Lib_user455(int32_t value); /* 455: the screen clear passes -1 for plane mask bit 5 */

/* ---- Image memories ---------------------------------------------------------------- */
/* 216: hands the host a channel: 0 when it takes it (0..7, 10, 11 on the SDK's host), -1 when
 * not. */
int32_t Lib_user216(int32_t value);
/* 302: the address of gray memory n's pixels (width x height bytes, row after row), or null
 * when memory n is absent or n is outside 0..15. */
void *Lib_graymemaddr(int32_t n);
/* 303: the address of binary memory n's pixels, or null when absent (as for 302). */
void *Lib_binmemaddr(int32_t n);
/* 315: shows gray memory n beneath the planes: 0, or -1 with nothing changed when it is
 * absent. */
int32_t Lib_user315(int32_t n);
/* 316: shows binary memory n over the gray one: 0, or -1 with nothing changed when absent. */
int32_t Lib_user316(int32_t n);

/* ---- Host memory: null when the host has none left --------------------------------- */
/* 320: a block of `bytes` bytes of host memory (pool 1), 8-byte aligned, contents undefined;
 * null when the host refuses (no memory left, a negative size). Give it back with 321. */
void *Lib_memalloc(int32_t bytes);
/* 321: gives back a block from 320; an address the host never gave, or gave from 322, is
 * refused and reported by the host, not released. */
void Lib_memfree(void *block);
/* 322: a block from the second pool (pool 2), as 320; give it back with 323. */
void *Lib_memalloc2(int32_t bytes);
/* 323: gives back a block from 322, as 321 does for 320. */
void Lib_memfree2(void *block);

/* ---- Drawing in the graphics plane: the host's status in word 0 --------------------- */
/* 352: the dot at (x, y): value 0 clears it, any other value sets it. */
int32_t Lib_plotdot(int32_t x, int32_t y, int32_t value);
/* 354: the line from (x1, y1) to (x2, y2), both ends drawn: value 0 clears it, any other
 * value sets it. */
int32_t Lib_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t value);
/* 354: the line set (value -1); the trace names the call Lib_line. */
int32_t Lib_lineset(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
/* 354: the line cleared (value 0); the trace names the call Lib_line. */
int32_t Lib_lineclear(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
/* 356: a line like 354's; callers pass four coordinates and -1 (set) or 0 (clear). */
int32_t Lib_user356(int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5);
/* 359: writes pixel = (pixel & ~mask) | (value & mask) over the rectangle with corners
 * (x1, y1) and (x2, y2), in any order, both inclusive; mask 128 is the text plane, 64 the
 * graphics plane. */
int32_t Lib_fillrect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t mask, int32_t value);
/* 361: saves one plane (mask) of the rectangle into buffer, a block of host memory of
 * ((x2 - x1 + 1) / 8 + 1) * (y2 - y1 + 1) + 20 bytes: 0, or -1 with nothing saved (a mask of
 * several planes, a buffer too small or not a host block). Lib_savearea (screen.h) does it
 * all. */
int32_t Lib_saverect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t mask, void *buffer);
/* 365: puts back a rectangle saved by 361: 0, or -1 with nothing drawn for a buffer 361 did
 * not write. */
int32_t Lib_restorerect(void *buffer);
/* 366: a line like 354's; callers pass four coordinates and -1. */
int32_t Lib_user366(int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5);

/* ---- Text -------------------------------------------------------------------------- */
/* 402: text at a pixel position: value word (0 erases the text's cells, any other draws
 * it), size flag (0: cells 8 pixels wide, else 16), 0, x, y, text: 0, or -1 without a text.
 * The numeric fields of text.h use it. */
int32_t Lib_user402(int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5, int32_t p6);
/* 403: the Shift-JIS text with its first character in cell (column, row), cells 8 x 15
 * pixels (64 x 32 on the screen), opaque in the text plane: what the text plane held under
 * those cells is replaced. Returns the host's status. */
int32_t Lib_puttext(int32_t column, int32_t row, const char *text);
int32_t Lib_user560(void); /* 560: before console output that 567 did not allow */
int32_t Lib_user561(void); /* 561: after that output */
/* 563: one byte of console output (sent as 0..255), at the console's running cursor; the
 * host's status. Lib_printcon (text.h) sends a formatted text this way. */
int32_t Lib_putchar(char c);
/* 567: before each console output: the low 8 bits of word 0 (1: the output may go ahead). */
int32_t Lib_user567(int32_t code);
/* 807: the host's running count, one tick 0.8138 ms (in a script: 20 a pointer report). */
int32_t Lib_tickcount(void);

/* ---- Pointer and cursor ------------------------------------------------------------ */
/* 1006: takes one pointer report, its position into *x and *y, and returns its key:
 * KEY_EXECUTE or KEY_CANCEL once per press, any other code (0) for none. It waits for the
 * operator (in a script: the next line). */
int32_t Lib_pointer(int32_t *x, int32_t *y);
void Lib_user1010(void); /* 1010: after a clear, before the cursor is first shown: hides it */
void Lib_cursoron(int32_t x, int32_t y);   /* 1011: shows the cursor at (x, y) */
void Lib_cursoroff(void);                  /* 1012: hides the cursor */
void Lib_cursormove(int32_t x, int32_t y); /* 1013: moves the cursor to (x, y), shown or not */
int32_t Lib_cursorshown(void);             /* 1015: 1 while the cursor is shown, else 0 */
/* 1074: the position of the last pointer report into *x and *y; takes no report. */
void Lib_pointerpos(int32_t *x, int32_t *y);

/* ---- Host dialog: Lib_hostdialog (screen.h) runs the whole exchange ---------------- */
int32_t Lib_user1020(void);           /* 1020: a new handle for the codes 1021 to 1053, or -1 */
int32_t Lib_user1021(int32_t handle); /* 1021: the last call on a handle: closes it */
/* 1022: the value field; called with (handle, 9, 9, value, 0) */
int32_t Lib_user1022(int32_t handle, int32_t p2, int32_t p3, int32_t p4, int32_t p5);
/* 1030: the dialog's text, cut to 40 bytes in place first (text must be writable). */
int32_t Lib_user1030(int32_t handle, char *text);
int32_t Lib_user1040(int32_t handle);               /* 1040: 0 when the dialog can run */
int32_t Lib_user1042(int32_t handle);               /* 1042: follows 1051 */
int32_t Lib_user1051(int32_t handle, void *buffer); /* 1051: runs the dialog: its answer */
/* 1053: the dialog's place; called with (handle, x, y, 5, 5) */
int32_t Lib_user1053(int32_t handle, int32_t p2, int32_t p3, int32_t p4, int32_t p5);

/* ---- Labels, buttons and message boxes --------------------------------------------- */
/* 1061: the pixel size of a label whose text is `length` bytes into *width and *height
 * (8 x length + 14 by 22 on the SDK's host). */
void Lib_textsize(int32_t length, int32_t *width, int32_t *height);
/* 1065: the label `text` as a button with its top-left corner at (x, y), in the text plane:
 * attribute 1 draws it, 2 draws it pressed (inverted), 0 erases its rectangle. */
void Lib_drawlabel(int32_t x, int32_t y, const char *text, int32_t attribute);
/* 1071: a framed message box with its top-left corner at (x, y), the title above a rule and
 * the message below; waits for the execute or cancel key, then puts back what the box
 * covered. Lib_errorbox (screen.h) gives the title "Error". */
void Lib_msgbox(int32_t x, int32_t y, const char *title, const char *message);

/* ---- Wrappers that send other words than their parameters -------------------------- */
int32_t Lib_user202(int32_t p);                  /* 202: sends p, 0 */
int32_t Lib_user202swap(int32_t p1, int32_t p2); /* 202: sends p2, p1 */
/* 358: sends p1..p7 */
int32_t Lib_user358(int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5, int32_t p6,
                    int32_t p7);
int32_t Lib_user358a(int32_t p1, int32_t p2, int32_t p3); /* 358: p1, p2, p3, p3, 0, 0, 1 */
int32_t Lib_user358b(int32_t p1, int32_t p2, int32_t p3); /* 358: p1, p2, p3, p3, 0, 0, 0 */
void Lib_user367(int32_t p);                              /* 367: sends -1 for 0 */
int32_t Lib_user566(int32_t p1, char p2);  /* 566: p2 zero-extended; low 8 bits of word 0 */
void Lib_user1001(int32_t p1, int32_t p2); /* 1001: sends p2 only */

/* ---- Wrappers of the services nothing in the library calls ----------------------------
 * Lib_user<code> sends p1..pn in words 1..n as they are and returns word 0 (int32_t) or
 * nothing (void); on the SDK's host the service does nothing and answers 0 (the table "User
 * services by code" in share/doc/zenthrak/host.md). */
void Lib_user0(int32_t p1);
int32_t Lib_user3(void);

void Lib_user150(void);
void Lib_user151(void);
void Lib_user152(void);
void Lib_user154(int32_t p1);
int32_t Lib_user155(int32_t p1);
int32_t Lib_user156(int32_t p1);

int32_t Lib_user201(int32_t p1, int32_t p2, int32_t p3, int32_t p4);
int32_t Lib_user203(int32_t p1);
int32_t Lib_user204(int32_t p1);
void Lib_user205(int32_t p1);
void Lib_user207(int32_t p1);
int32_t Lib_user210(int32_t p1, int32_t p2, int32_t p3, int32_t p4);
void Lib_user213(void);
int32_t Lib_user214(int32_t p1, int32_t p2, int32_t p3, int32_t p4);
int32_t Lib_user215(int32_t p1, int32_t p2);

int32_t Lib_user305(void);
int32_t Lib_user306(int32_t p1);
int32_t Lib_user307(void);
int32_t Lib_user308(int32_t p1);
int32_t Lib_user312(void);
int32_t Lib_user313(void);
int32_t Lib_user314(int32_t p1);
int32_t Lib_user324(void);
int32_t Lib_user325(void);
int32_t Lib_user328(void);
int32_t Lib_user363(int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5);

int32_t Lib_user400(int32_t p1);
int32_t Lib_user401(void);
int32_t Lib_user405(int32_t p1, int32_t p2, int32_t p3);
int32_t Lib_user406(int32_t p1, int32_t p2, int32_t p3);
int32_t Lib_user407(int32_t p1, int32_t p2, int32_t p3);
void Lib_user412(int32_t p1);

void Lib_user550(int32_t p1);
int32_t Lib_user551(void);
void Lib_user552(int32_t p1);
int32_t Lib_user553(void);
int32_t Lib_user562(void);
int32_t Lib_user564(int32_t p1);
int32_t Lib_user565(int32_t p1);
int32_t Lib_user597(void);
int32_t Lib_user598(void);

void Lib_user800(void);
int32_t Lib_user801(void);
void Lib_user802(int32_t p1, int32_t p2);
int32_t Lib_user803(int32_t p1);
void Lib_user804(int32_t p1);
void Lib_user805(void);
void Lib_user806(void);
void Lib_user808(int32_t p1, int32_t p2);
void Lib_user809(int32_t p1);

void Lib_user1000(void);
void Lib_user1002(void);
void Lib_user1003(void);
void Lib_user1004(void);
int32_t Lib_user1005(int32_t p1, int32_t p2);
int32_t Lib_user1007(int32_t p1, int32_t p2);
void Lib_user1014(int32_t p1);
void Lib_user1016(int32_t p1, int32_t p2);
void Lib_user1017(int32_t p1, int32_t p2);
void Lib_user1018(int32_t p1);

int32_t Lib_user1023(int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5);
int32_t Lib_user1024(int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5, int32_t p6);
int32_t Lib_user1025(int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5, int32_t p6,
                     int32_t p7, int32_t p8);
int32_t Lib_user1026(int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5, int32_t p6,
                     int32_t p7);
int32_t Lib_user1027(int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5, int32_t p6,
                     int32_t p7, int32_t p8);
int32_t Lib_user1028(int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5, int32_t p6,
                     int32_t p7, int32_t p8, int32_t p9);
int32_t Lib_user1029(int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5, int32_t p6,
                     int32_t p7, int32_t p8);
int32_t Lib_user1031(int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5, int32_t p6,
                     int32_t p7, int32_t p8, int32_t p9, int32_t p10, int32_t p11);
int32_t Lib_user1032(int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5, int32_t p6,
                     int32_t p7, int32_t p8, int32_t p9, int32_t p10, int32_t p11, int32_t p12,
                     int32_t p13);
int32_t Lib_user1033(int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5, int32_t p6,
                     int32_t p7, int32_t p8, int32_t p9, int32_t p10);
int32_t Lib_user1034(int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5, int32_t p6,
                     int32_t p7, int32_t p8, int32_t p9, int32_t p10, int32_t p11, int32_t p12);

int32_t Lib_user1041(int32_t p1);
int32_t Lib_user1043(int32_t p1);
int32_t Lib_user1050(int32_t p1);
void Lib_user1052(int32_t p1, int32_t p2, int32_t p3, int32_t p4);

void Lib_user1060(int32_t p1, int32_t p2);
int32_t Lib_user1062(int32_t p1);
int32_t Lib_user1063(int32_t p1);
int32_t Lib_user1064(void);
int32_t Lib_user1066(int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5);
int32_t Lib_user1067(int32_t p1, int32_t p2);
int32_t Lib_user1068(int32_t p1);
void Lib_user1069(void);
void Lib_user1070(void);
int32_t Lib_user1072(int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5);
int32_t Lib_user1073(int32_t p1, int32_t p2, int32_t p3, int32_t p4);
void Lib_user1075(int32_t p1, int32_t p2, int32_t p3, int32_t p4);
void Lib_user1076(int32_t p1, int32_t p2, int32_t p3, int32_t p4);
void Lib_user1077(int32_t p1);
void Lib_user1078(int32_t p1, int32_t p2, int32_t p3);
void Lib_user1079(int32_t p1, int32_t p2, int32_t p3, int32_t p4);

/* ---- Start-up ---------------------------------------------------------------------- */

/* Address of the host's shared settings area (user service 2); null until start-up. */
extern void *lib_sharedarea;
/* 1 when the processor reports MMX, else 0; set at start-up. */
extern int32_t lib_mmxflag;

/* The application: returns the exit code. Supplied by the application, not the library. */
int32_t app_main(void);

/* Ties the C library to the host, starts it, runs app_main, finishes and exits with
 * app_main's result. Never returns. */
void module_main(void);

void Lib_cpuprobe(void);     /* sets lib_mmxflag from the processor's feature bits */
int32_t Lib_hasmmx(void);    /* lib_mmxflag */
int32_t Lib_cpuvendor(void); /* 0 GenuineIntel, 1 AuthenticAMD, -1 any other or none */

#ifdef __cplusplus
}
#endif

#endif
