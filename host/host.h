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

/* ---- Language, version, shared area ------------------------------------------------ */
int32_t Lib_language(void);      /* 1: host language, 0 English, 1 Japanese */
void *Lib_sharedarea(void);      /* 2: address of the host's shared settings area */
void Lib_user153(int32_t value); /* 153, keeping the cursor shown or hidden as it was */
int32_t Lib_hostversion(void);   /* 157: host version number */

/* ---- Screen set-up and geometry ---------------------------------------------------- */
int32_t Lib_user200(int32_t value); /* the screen reset passes 224 and ignores the result */
void Lib_user211(int32_t value);    /* the screen reset passes 32 */
int32_t Lib_user317(void);          /* screen width in pixels (every host knows it) */
int32_t Lib_user318(void);          /* screen height in pixels (every host knows it) */
int32_t Lib_user454(int32_t value); /* the screen clear passes -1 (plane mask bit 0) */
int32_t Lib_user455(int32_t value); /* the screen clear passes -1 (plane mask bit 5) */

/* ---- Image memories ---------------------------------------------------------------- */
int32_t Lib_user216(int32_t value); /* hands the host a channel; -1 means it failed */
void *Lib_graymemaddr(int32_t n);   /* 302: pixels of gray memory n, null when absent */
void *Lib_binmemaddr(int32_t n);    /* 303: pixels of binary memory n, null when absent */
int32_t Lib_user315(int32_t n);     /* selects gray memory n (the region's by name) */
int32_t Lib_user316(int32_t n);     /* selects binary memory n (the region's by name) */

/* ---- Host memory: null when the host has none left --------------------------------- */
void *Lib_memalloc(int32_t bytes);  /* 320: a block of host memory */
void Lib_memfree(void *block);      /* 321: releases a block from 320 */
void *Lib_memalloc2(int32_t bytes); /* 322: a second allocator, used the same way */
void Lib_memfree2(void *block);     /* 323: releases a block from 322 */

/* ---- Drawing: the host's status in word 0 ------------------------------------------ */
int32_t Lib_plotdot(int32_t x, int32_t y, int32_t value);                        /* 352: a dot */
int32_t Lib_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t value); /* 354 */
int32_t Lib_lineset(int32_t x1, int32_t y1, int32_t x2, int32_t y2);   /* 354 with value -1 */
int32_t Lib_lineclear(int32_t x1, int32_t y1, int32_t x2, int32_t y2); /* 354 with value 0 */
/* 356: callers pass four coordinates and -1 or 0 */
int32_t Lib_user356(int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5);
/* 359: fills the rectangle (corners inclusive) with value in the planes of mask */
int32_t Lib_fillrect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t mask, int32_t value);
/* 361: copies the rectangle's planes of mask into buffer */
int32_t Lib_saverect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t mask, void *buffer);
int32_t Lib_restorerect(void *buffer); /* 365: puts back a rectangle saved by 361 */
/* 366: callers pass four coordinates and -1 */
int32_t Lib_user366(int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5);

/* ---- Text -------------------------------------------------------------------------- */
/* 402: text at a pixel position; the numeric fields of text.h give its words */
int32_t Lib_user402(int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5, int32_t p6);
int32_t Lib_puttext(int32_t column, int32_t row, const char *text); /* 403: at a cell */
int32_t Lib_user560(void);         /* before console output that 567 did not allow */
int32_t Lib_user561(void);         /* after that output */
int32_t Lib_putchar(char c);       /* 563: one character of console output, sent as 0..255 */
int32_t Lib_user567(int32_t code); /* before each console output: the low 8 bits of word 0 */
int32_t Lib_tickcount(void);       /* 807: the host's running count (x 0.8138 ms) */

/* ---- Pointer and cursor ------------------------------------------------------------ */
/* 1006: one pointer report into x, y; its key code, KEY_EXECUTE, KEY_CANCEL or another (none) */
int32_t Lib_pointer(int32_t *x, int32_t *y);
void Lib_user1010(void);                     /* after a clear, before the cursor is first shown */
void Lib_cursoron(int32_t x, int32_t y);     /* 1011: shows the cursor at (x, y) */
void Lib_cursoroff(void);                    /* 1012: hides the cursor */
void Lib_cursormove(int32_t x, int32_t y);   /* 1013: moves the cursor to (x, y) */
int32_t Lib_cursorshown(void);               /* 1015: 1 while the cursor is shown, else 0 */
void Lib_pointerpos(int32_t *x, int32_t *y); /* 1074: the pointer's position alone */

/* ---- Host dialog: Lib_hostdialog (screen.h) runs the whole exchange ---------------- */
int32_t Lib_user1020(void);           /* a new handle for the codes 1021 to 1053 */
int32_t Lib_user1021(int32_t handle); /* the last call on a handle */
/* 1022: the value field; called with (handle, 9, 9, value, 0) */
int32_t Lib_user1022(int32_t handle, int32_t p2, int32_t p3, int32_t p4, int32_t p5);
int32_t Lib_user1030(int32_t handle, char *text);   /* the text, cut to 40 bytes in place first */
int32_t Lib_user1040(int32_t handle);               /* 0: the dialog can run (1051, then 1042) */
int32_t Lib_user1042(int32_t handle);               /* follows 1051 */
int32_t Lib_user1051(int32_t handle, void *buffer); /* runs the dialog: its answer */
/* 1053: the dialog's place; called with (handle, x, y, 5, 5) */
int32_t Lib_user1053(int32_t handle, int32_t p2, int32_t p3, int32_t p4, int32_t p5);

/* ---- Labels, buttons and message boxes --------------------------------------------- */
/* 1061: pixel size of a label whose text is length bytes long */
void Lib_textsize(int32_t length, int32_t *width, int32_t *height);
/* 1065: label at a pixel position; attribute 1 draws it, 2 pressed, 0 erases it */
void Lib_drawlabel(int32_t x, int32_t y, const char *text, int32_t attribute);
/* 1071: message box at (x, y); waits for the execute or cancel key */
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
 * nothing (void). What the service does is the host's. */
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
