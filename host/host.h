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

/* ---- Language, version, shared area -------------------------------------------------- */
int32_t Lib_language(void);      /* 1: host language, 0 English, 1 Japanese */
void *Lib_sharedarea(void);      /* 2: address of the host's shared settings area */
int32_t Lib_hostversion(void);   /* 157: host version number */
void Lib_user153(int32_t value); /* 153, keeping the cursor shown or hidden as it was */

/* ---- Screen set-up and geometry ------------------------------------------------------ */
int32_t Lib_user200(int32_t value);
void Lib_user211(int32_t value);
int32_t Lib_user317(void); /* screen width in pixels */
int32_t Lib_user318(void); /* screen height in pixels */
int32_t Lib_user454(int32_t value);
int32_t Lib_user455(int32_t value);

/* ---- Image memories ------------------------------------------------------------------ */
int32_t Lib_user216(int32_t value);
void *Lib_graymemaddr(int32_t n); /* 302: pixels of gray memory n, null when absent */
void *Lib_binmemaddr(int32_t n);  /* 303: pixels of binary memory n, null when absent */
int32_t Lib_user315(int32_t n);
int32_t Lib_user316(int32_t n);

/* ---- Host memory: null when the host has none left ----------------------------------- */
void *Lib_memalloc(int32_t bytes);  /* 320 */
void Lib_memfree(void *block);      /* 321: a block from 320 */
void *Lib_memalloc2(int32_t bytes); /* 322 */
void Lib_memfree2(void *block);     /* 323: a block from 322 */

/* ---- Drawing: the host's status in word 0 -------------------------------------------- */
int32_t Lib_plotdot(int32_t x, int32_t y, int32_t value);                          /* 352 */
int32_t Lib_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t value);   /* 354 */
int32_t Lib_lineset(int32_t x1, int32_t y1, int32_t x2, int32_t y2);   /* 354, value -1 */
int32_t Lib_lineclear(int32_t x1, int32_t y1, int32_t x2, int32_t y2); /* 354, value 0 */
int32_t Lib_user356(int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5);
int32_t Lib_fillrect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t mask,
                     int32_t value); /* 359, corners inclusive */
int32_t Lib_saverect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t mask,
                     void *buffer);      /* 361 */
int32_t Lib_restorerect(void *buffer); /* 365: puts back a rectangle saved by 361 */
int32_t Lib_user366(int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5);

/* ---- Text ---------------------------------------------------------------------------- */
int32_t Lib_user402(int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5, int32_t p6);
int32_t Lib_puttext(int32_t column, int32_t row, const char *text); /* 403 */
int32_t Lib_user560(void);
int32_t Lib_user561(void);
int32_t Lib_putchar(char c);          /* 563: sends 0..255 */
int32_t Lib_user567(int32_t code);    /* low 8 bits of word 0 */
int32_t Lib_tickcount(void);          /* 807: the host's running count */

/* ---- Pointer and cursor -------------------------------------------------------------- */
int32_t Lib_pointer(int32_t *x, int32_t *y); /* 1006: key code, 1 execute, 2 cancel */
void Lib_user1010(void);
void Lib_cursoron(int32_t x, int32_t y);   /* 1011 */
void Lib_cursoroff(void);                  /* 1012 */
void Lib_cursormove(int32_t x, int32_t y); /* 1013 */
int32_t Lib_cursorshown(void);             /* 1015: 1 shown, 0 hidden */
void Lib_pointerpos(int32_t *x, int32_t *y); /* 1074: position alone */

/* ---- Host dialog --------------------------------------------------------------------- */
int32_t Lib_user1020(void); /* a new dialog handle */
int32_t Lib_user1021(int32_t handle);
int32_t Lib_user1022(int32_t handle, int32_t p2, int32_t p3, int32_t p4, int32_t p5);
int32_t Lib_user1030(int32_t handle, char *text); /* cuts text to 40 bytes in place first */
int32_t Lib_user1040(int32_t handle);
int32_t Lib_user1042(int32_t handle);
int32_t Lib_user1051(int32_t handle, void *buffer);
int32_t Lib_user1053(int32_t handle, int32_t p2, int32_t p3, int32_t p4, int32_t p5);

/* ---- Buttons and message boxes ------------------------------------------------------- */
void Lib_textsize(int32_t length, int32_t *width, int32_t *height); /* 1061 */
void Lib_drawlabel(int32_t x, int32_t y, const char *text, int32_t attribute); /* 1065 */
void Lib_msgbox(int32_t x, int32_t y, const char *title, const char *message); /* 1071 */

/* ---- Wrappers that nothing in the module calls --------------------------------------- */
int32_t Lib_user202(int32_t p);                 /* sends p, 0 */
int32_t Lib_user202swap(int32_t p1, int32_t p2); /* sends p2, p1 */
int32_t Lib_user358(int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5, int32_t p6,
                    int32_t p7);
int32_t Lib_user358a(int32_t p1, int32_t p2, int32_t p3); /* p1, p2, p3, p3, 0, 0, 1 */
int32_t Lib_user358b(int32_t p1, int32_t p2, int32_t p3); /* p1, p2, p3, p3, 0, 0, 0 */
void Lib_user367(int32_t p);                              /* sends -1 for 0 */
int32_t Lib_user566(int32_t p1, char p2);                  /* low 8 bits of word 0 */
void Lib_user1001(int32_t p1, int32_t p2);                /* sends p2 only */

#define ZK_PARAMS_0 void
#define ZK_PARAMS_1 int32_t p1
#define ZK_PARAMS_2 ZK_PARAMS_1, int32_t p2
#define ZK_PARAMS_3 ZK_PARAMS_2, int32_t p3
#define ZK_PARAMS_4 ZK_PARAMS_3, int32_t p4
#define ZK_PARAMS_5 ZK_PARAMS_4, int32_t p5
#define ZK_PARAMS_6 ZK_PARAMS_5, int32_t p6
#define ZK_PARAMS_7 ZK_PARAMS_6, int32_t p7
#define ZK_PARAMS_8 ZK_PARAMS_7, int32_t p8
#define ZK_PARAMS_9 ZK_PARAMS_8, int32_t p9
#define ZK_PARAMS_10 ZK_PARAMS_9, int32_t p10
#define ZK_PARAMS_11 ZK_PARAMS_10, int32_t p11
#define ZK_PARAMS_12 ZK_PARAMS_11, int32_t p12
#define ZK_PARAMS_13 ZK_PARAMS_12, int32_t p13
#define ZK_RESULT_RESULT int32_t
#define ZK_RESULT_NONE void
#define PLAIN_SERVICE(code, n, r) ZK_RESULT_##r Lib_user##code(ZK_PARAMS_##n);
#include "plain_services.def"
#undef PLAIN_SERVICE

/* ---- Start-up ------------------------------------------------------------------------ */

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
