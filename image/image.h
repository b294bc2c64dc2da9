/* image/ — the image-processing binding: one wrapper per image service and form, the image
 * memories, framed texts, and a few free-standing utilities (random numbers, statistics,
 * sorting).
 *
 * An image-service wrapper fills one ServiceBlock in its own frame, calls
 * DLL_VexaCallBaseFunction and returns what the host left in the block. Like every service
 * wrapper it checks nothing and reports nothing of its own; a wrapper without a result gives
 * the caller no way to see a failure. The extended image dispatcher is bound but never
 * called. */
#ifndef ZENTHRAK_IMAGE_H
#define ZENTHRAK_IMAGE_H

#include <stdint.h>

#include "host/host.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Image services: the two-form rows ---------------------------------------------------
 * Lib_vexaset<code>(v) is the store form: word 1 = 0, word 2 = v; it returns word 0 where it
 * returns anything. Lib_vexaget<code>() is the query form: word 1 = 1; it returns the host's
 * answer in word 2. */
int32_t Lib_vexaset0(int32_t v);
int32_t Lib_vexaget0(void);
int32_t Lib_vexaset1(int32_t v);
int32_t Lib_vexaget1(void);
int32_t Lib_vexaset2(int32_t v);
int32_t Lib_vexaget2(void);
int32_t Lib_vexaset3(int32_t v);
int32_t Lib_vexaget3(void);
int32_t Lib_vexaset6(int32_t v);
int32_t Lib_vexaget6(void);
void Lib_vexaset10(int32_t v);
int32_t Lib_vexaget10(void);
void Lib_vexaset20(int32_t v);
int32_t Lib_vexaget20(void);
int32_t Lib_vexaset22(int32_t v);
int32_t Lib_vexaget22(void);
int32_t Lib_vexaset23(int32_t v);
int32_t Lib_vexaget23(void);
void Lib_vexaset98(int32_t v);
int32_t Lib_vexaget98(void);

/* ---- Image services: the single-form rows ------------------------------------------------
 * Lib_vexa<code>(p1, ...) sends its arguments in words 1 and up and returns word 0 where it
 * returns anything. */
int32_t Lib_vexa9(void);
int32_t Lib_vexa208(int32_t p1, int32_t p2, int32_t p3);
int32_t Lib_vexa210(int32_t p1, int32_t p2, int32_t p3, int32_t p4);
int32_t Lib_vexa211(int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5, int32_t p6);
int32_t Lib_vexa212(int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5, int32_t p6);
int32_t Lib_vexa213(int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5, int32_t p6,
                    int32_t p7, int32_t p8);
int32_t Lib_vexa214(int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5);
int32_t Lib_vexa220(int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5, int32_t p6);
int32_t Lib_vexa221(int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5, int32_t p6);
int32_t Lib_vexa222(int32_t p1);
int32_t Lib_vexa223(int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5);
int32_t Lib_vexa240(int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5);
void Lib_vexa250(int32_t p1, int32_t p2, int32_t p3);
void Lib_vexa251(int32_t p1);
int32_t Lib_vexa252(int32_t p1, int32_t p2);
int32_t Lib_vexa310(int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5, int32_t p6);
void Lib_vexa321(int32_t p1);
void Lib_vexa330(int32_t p1);

/* ---- Image services: the rows that differ ------------------------------------------------ */
void Lib_vexaset4(int32_t v, int32_t w); /* 4: sends 0, v, w */
void Lib_vexaalt4(int32_t v);            /* 4, second store form: sends 1, v, 0; reads nothing */
void Lib_vexaset21(int32_t v);           /* 21: sends 0, then 1 when v is 0 and 0 otherwise */
int32_t Lib_vexaget21(void);             /* 21: word 2 as the host gives it */
int32_t Lib_vexaset50(int32_t v, int32_t w);   /* 50: sends 0, v, w; word 0 */
int32_t Lib_vexaget50(int32_t *v, int32_t *w); /* 50: words 2 and 3 into v and w; word 0 */
int32_t Lib_vexaset51(int32_t v, int32_t w);   /* 51: likewise */
int32_t Lib_vexaget51(int32_t *v, int32_t *w);
int32_t Lib_vexaset6x(int32_t v); /* the same routine as Lib_vexaset6 */
int32_t Lib_vexaget6x(void);      /* the same routine as Lib_vexaget6 */

/* Variant services 311 and 312: word 1 = a, word 2 = the variant; word 0 comes back. */
int32_t Lib_vexa311v0(int32_t a, char *out);    /* the low byte of word 2 into out */
int32_t Lib_vexa311v1(int32_t a, int32_t *out); /* word 2 into out */
int32_t Lib_vexa311v2(int32_t a);
int32_t Lib_vexa311v3(int32_t a);
int32_t Lib_vexa312v0(int32_t a, int32_t b);    /* sends the low byte of b in word 3 */
int32_t Lib_vexa312v1(int32_t a, int32_t *out); /* word 2 into out */
int32_t Lib_vexa312v2(int32_t a);
int32_t Lib_vexa312v3(int32_t a);

/* 201: sends p1, p2, p3, p5, p4, p6, p7, p8 (the fourth and fifth arguments change places);
 * the text routines below pass a text's address as p8. */
int32_t Lib_vexa201(int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5, int32_t p6,
                    int32_t p7, const char *p8);
/* 230: takes six arguments and sends only the last four, in words 1 to 4. */
int32_t Lib_vexa230(int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5, int32_t p6);
/* 300: sends nothing; the host's words 1 to 4 are stored in a, b, c, d. */
void Lib_vexa300(int32_t *a, int32_t *b, int32_t *c, int32_t *d);
/* 320: sends nothing; returns word 1. */
int32_t Lib_vexa320(void);
/* 214 with 2 in word 1: the host receives 2, a, b, c, d. */
int32_t Lib_vexa214mode2(int32_t a, int32_t b, int32_t c, int32_t d);

/* ---- The engine's information record ------------------------------------------------------ */
enum { VEXAINFO_WORDS = 31 };
typedef struct VexaInfo {
    int32_t word[VEXAINFO_WORDS];
} VexaInfo;

void Lib_vexa399(VexaInfo *info); /* 399: the host fills the caller's record */
/* Words 18, 19 and 20 of a fresh record, whatever the host did with it. */
int32_t Lib_vexainfoa(void);
int32_t Lib_vexainfob(void);
int32_t Lib_vexainfoc(void);

/* ---- Image memories ------------------------------------------------------------------------
 * Sixteen gray and sixteen binary memories, numbered 0..15. A gray memory is width × height
 * bytes (user services 317 and 318), one a pixel. */
enum { IMAGE_MEMORIES = 16, MEMORY_NAMES = 2 * IMAGE_MEMORIES };
/* "GRAYMEM0.SYS" .. "GRAYMEMf.SYS", then "BIN_MEM0.SYS" .. "BIN_MEMf.SYS". */
extern const char *const lib_memorynames[MEMORY_NAMES];

/* Hands the stored channel to user service 216; -1 when it answers -1, else hands value to
 * user service 212 and returns its answer. */
int32_t Lib_applychannel(int32_t value);
/* Shows the present gray and binary memories whose names the current region holds (user
 * services 315 and 316); a name matching no present memory selects nothing. */
void Lib_selectregionmemories(void);
/* kind 0: the gray memory, any other kind: the binary memory whose name the current region
 * holds; its number 0..15, or 0 when none is present under that name. */
int32_t Lib_findregionmemory(int32_t kind);
/* Clears the bits of the low byte of `bits` in every pixel of gray memory n, a 32-bit word at
 * a time; the number of words, or 0 when the memory is not present. With width × height not
 * a multiple of 4 the last one to three pixels are left as they are. */
int32_t Lib_cleargraybits(int32_t n, int32_t bits);

/* ---- Framed texts ------------------------------------------------------------------------ */
/* Text at pixel (x, y) through image service 201, style 1 for flag 0 and 4 otherwise; -1 when
 * (x, y) is off the screen, else the host's answer. */
int32_t Lib_drawtext(int32_t value, int32_t flag, int32_t x, int32_t y, const char *text);
/* Three nested frames from (x, y) to (x + 16 + 8·length, y + 24), then the text at
 * (x + 8, y + 20); the answer of Lib_drawtext. */
int32_t Lib_drawtextbox(int32_t x, int32_t y, const char *text);

/* ---- Random numbers, statistics, sorting ------------------------------------------------- */
void Lib_setseed(int32_t seed); /* the state becomes seed, as 32 unsigned bits */
void Lib_seedfromtimer(void);   /* the seed from user service 807 */
int32_t Lib_random(void);       /* the next number, 0..32767 */
/* Mean, population variance and standard deviation of n values; -1 (nothing stored) when n
 * is less than 2, else 0. */
int32_t Lib_stats(int32_t n, const double *values, double *mean, double *variance,
                  double *deviation);
/* Sorts the first n values ascending in place; stable. */
void Lib_sortints(int32_t n, int32_t *values);

/* ---- Second names of user-service wrappers ----------------------------------------------- */
int32_t Lib_width(void);                                              /* Lib_user317: no fallback */
int32_t Lib_height(void);                                             /* Lib_user318: no fallback */
int32_t Lib_drawline(int32_t x1, int32_t y1, int32_t x2, int32_t y2); /* Lib_lineset */
int32_t Lib_user356set(int32_t x1, int32_t y1, int32_t x2, int32_t y2);   /* 356 with -1 */
int32_t Lib_user356clear(int32_t x1, int32_t y1, int32_t x2, int32_t y2); /* 356 with 0 */

#ifdef __cplusplus
}

static_assert(sizeof(VexaInfo) == 124, "the record image service 399 fills: 31 words");
#endif

#endif
