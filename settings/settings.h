/* settings/ — typed, range-checked stores over the host's shared settings area
 * (lib_sharedarea, laid out by the host).
 *
 * Every setting is a little-endian 32-bit word at a fixed offset in the area; the host reads
 * the values from there itself. A validating setter returns 0 and stores the value, or
 * returns -1 and leaves the field as it was. A getter returns the value held at that moment.
 * A record setter checks everything first and writes the whole record or nothing. */
#ifndef ZENTHRAK_SETTINGS_H
#define ZENTHRAK_SETTINGS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Records kept in the area ---------------------------------------------------------- */

/* A serial port's settings (two ports, 0 and 1). */
typedef struct PortSettings {
    int32_t baud_rate; /* 1200 1800 2400 4800 9600 19200 38400 57600 115200 */
    int32_t data_bits; /* 5..8 */
    int32_t option_a;  /* 0..2 */
    int32_t option_b;  /* 0..2 */
    int32_t option_c;  /* any */
} PortSettings;

/* One of four level sets: a mode, two levels and a 256-byte table stored as given. */
typedef struct LevelSet {
    int32_t mode;    /* 0..6 */
    int32_t level_a; /* 0..255 */
    int32_t level_b; /* 0..255 */
    uint8_t table[256];
} LevelSet;

/* One of 128 regions. Each text holds at most 12 bytes before its terminating zero. */
typedef struct RegionRecord {
    char name[16];
    char gray_memory[16]; /* the gray image memory's name, such as "GRAYMEM0.SYS" */
    char extra[16];
    int32_t level_set;                /* 0..4 */
    int32_t left, top, right, bottom; /* inside the image */
    char binary_memory[40];           /* the binary image memory's name, such as "BIN_MEM0.SYS" */
} RegionRecord;

/* Entry A (16): word 2 in 0..7, 0 <= word 4 < word 3, word 5 in 0..3600; others free. */
typedef struct EntryA {
    int32_t word[9];
} EntryA;

/* Entry B (128): word 1 in 1..50, word 2 one of 1 2 3 11 12 13, word 3 in 1..9,
 * word 4 >= 0; others free. */
typedef struct EntryB {
    int32_t word[27];
} EntryB;

/* Entry C (128): stored without checks. */
typedef struct EntryC {
    int32_t word[6];
} EntryC;

/* ---- Plain words: any value ------------------------------------------------------------ */
/* Each setter stores any value in its word of the area; its getter reads the word back. */
void Lib_setworda(int32_t value);
int32_t Lib_getworda(void);
void Lib_setwordb(int32_t value);
int32_t Lib_getwordb(void);
void Lib_setwordc(int32_t value);
int32_t Lib_getwordc(void);
void Lib_setwordd(int32_t value);
int32_t Lib_getwordd(void);
void Lib_setworde(int32_t value);
int32_t Lib_getworde(void);
void Lib_setwordf(int32_t value);
int32_t Lib_getwordf(void);
void Lib_setwordg(int32_t value);
int32_t Lib_getwordg(void);
int32_t Lib_setnumbera(int32_t value); /* always 0 */
int32_t Lib_getnumbera(void);
int32_t Lib_setnumberb(int32_t value); /* always 0 */
int32_t Lib_getnumberb(void);

/* Word H belongs to the host: the setter writes nothing and always returns -1. */
int32_t Lib_setwordh(int32_t value);
int32_t Lib_getwordh(void);

/* ---- Ranged words: 0, or -1 with the field unchanged ---------------------------------- */
int32_t Lib_setchannel(int32_t channel); /* 0..7, 10, 11 */
int32_t Lib_getchannel(void);
int32_t Lib_setport(int32_t port); /* the current port, 0..1 */
int32_t Lib_getport(void);
int32_t Lib_setregion(int32_t region); /* the current region, 0..127 */
int32_t Lib_getregion(void);
int32_t Lib_setspana(int32_t span); /* 8..63 */
int32_t Lib_getspana(void);
int32_t Lib_setspanb(int32_t span); /* 8..63 */
int32_t Lib_getspanb(void);
int32_t Lib_setspanc(int32_t span); /* 2..63 */
int32_t Lib_getspanc(void);
int32_t Lib_setoutputnumber(int32_t number); /* 0..63 */
int32_t Lib_getoutputnumber(void);
int32_t Lib_setswitch(int32_t on); /* 0, 1 */
int32_t Lib_getswitch(void);
int32_t Lib_setcounta(int32_t count); /* 1..16 */
int32_t Lib_getcounta(void);
int32_t Lib_setcountb(int32_t count); /* 1..16 */
int32_t Lib_getcountb(void);
int32_t Lib_setindexa(int32_t index); /* 0..15 */
int32_t Lib_getindexa(void);
int32_t Lib_setindexb(int32_t index); /* 0..127 */
int32_t Lib_getindexb(void);
int32_t Lib_setwordi(int32_t value); /* 0 and above */
int32_t Lib_getwordi(void);

/* Limits, compared unsigned: a negative argument is a very large number and is rejected. */
int32_t Lib_setlimita(uint32_t limit); /* 200..32000 */
uint32_t Lib_getlimita(void);
int32_t Lib_setlimitb(uint32_t limit); /* 500..32000 */
uint32_t Lib_getlimitb(void);
int32_t Lib_setlimitc(uint32_t limit); /* 8000..32000000 */
uint32_t Lib_getlimitc(void);

/* Choice: 0..2, or 0..3 through the wide setter; any other value is ignored. */
void Lib_setchoice(int32_t choice);
void Lib_setchoicewide(int32_t choice);
int32_t Lib_getchoice(void);

/* ---- Codes: 0..62, 100, 101, 102, 110, 111 --------------------------------------------- */
/* A rejected code stores -1 in the field and returns -1, so the getter then yields -1. */
int32_t Lib_setprimarycode(int32_t code);
int32_t Lib_getprimarycode(void);
/* An accepted code of 0..62 is also stored as the output number. */
int32_t Lib_setoutputcode(int32_t code);
/* The output code, which formatted console output hands to the host. */
int32_t Lib_getoutputcode(void);

/* ---- Texts and the letter --------------------------------------------------------------- */
/* -1 for a text over 12 bytes; else the text and its zero are copied in (the rest of the
 * field keeps its bytes). The getters return the live field inside the area. */
int32_t Lib_setnamea(const char *text);
char *Lib_getnamea(void);
int32_t Lib_setnameb(const char *text);
char *Lib_getnameb(void);
/* Stores the text's first byte (zero for an empty text); the getter gives its address. */
void Lib_setletter(const char *text);
char *Lib_getletter(void);

/* ---- Rectangles: left, top, right, bottom -------------------------------------------- */
/* Accepted when 0 <= left < right < width and 0 <= top < bottom < height; the width is asked
 * only when the four plain comparisons pass, the height only when the width passes. The
 * screen's size comes from Lib_screenwidth/height, the image's from services 317 and 318. */
int32_t Lib_setscreenrect(int32_t left, int32_t top, int32_t right, int32_t bottom);
void Lib_getscreenrect(int32_t *left, int32_t *top, int32_t *right, int32_t *bottom);
int32_t Lib_setimagerect(int32_t left, int32_t top, int32_t right, int32_t bottom);
void Lib_getimagerect(int32_t *left, int32_t *top, int32_t *right, int32_t *bottom);

/* ---- The current channel's pair ---------------------------------------------------------- */
/* The channel is read afresh at every call. With a channel outside 0..7, 10, 11 the setters
 * return -1 and the getters 0, touching nothing. */
int32_t Lib_setchsigned(int32_t level); /* -127..127 */
int32_t Lib_getchsigned(void);
int32_t Lib_setchlevel(int32_t level); /* 0..255 */
int32_t Lib_getchlevel(void);

/* ---- Records by index: 0, or -1 with nothing written ------------------------------------ */
int32_t Lib_setportsettings(int32_t port, const PortSettings *settings); /* port 0..1 */
int32_t Lib_getportsettings(int32_t port, PortSettings *settings);
int32_t Lib_setlevelset(int32_t index, const LevelSet *set); /* index 0..3 */
int32_t Lib_getlevelset(int32_t index, LevelSet *set);
/* Also checks the texts, the level-set index and the rectangle (as the image rectangle). */
int32_t Lib_setregionrecord(int32_t region, const RegionRecord *record); /* 0..127 */
int32_t Lib_getregionrecord(int32_t region, RegionRecord *record);
int32_t Lib_setentrya(int32_t index, const EntryA *entry); /* index 0..15 */
int32_t Lib_getentrya(int32_t index, EntryA *entry);
int32_t Lib_setentryb(int32_t index, const EntryB *entry); /* index 0..127 */
int32_t Lib_getentryb(int32_t index, EntryB *entry);
int32_t Lib_setentryc(int32_t index, const EntryC *entry); /* index 0..127 */
int32_t Lib_getentryc(int32_t index, EntryC *entry);

/* ---- The current port's settings ---------------------------------------------------------- */
/* Each setter checks its value, then rewrites the current port's whole record through
 * Lib_setportsettings, so it fails (-1) when another stored word is not acceptable. With a
 * current port outside 0..1 the setters return -1 and the getters 0. */
int32_t Lib_setbaudrate(int32_t rate);
int32_t Lib_getbaudrate(void);
int32_t Lib_setdatabits(int32_t bits);
int32_t Lib_getdatabits(void);
int32_t Lib_setportoptiona(int32_t value);
int32_t Lib_getportoptiona(void);
int32_t Lib_setportoptionb(int32_t value);
int32_t Lib_getportoptionb(void);
int32_t Lib_setportoptionc(int32_t value);
int32_t Lib_getportoptionc(void);

/* ---- The current region ------------------------------------------------------------------ */
/* Each setter checks its value, then rewrites the current region's whole record through
 * Lib_setregionrecord (-1 when any stored field is not acceptable). With a current region
 * outside 0..127 the setters return -1, the text getters an empty text, the others 0 or
 * untouched outputs. */
int32_t Lib_setregionname(const char *text);
/* The text getters copy the current record into a buffer of their own and return a text
 * inside it, valid until the same getter is called again. */
const char *Lib_getregionname(void);
/* which 0: the gray memory name; any other: the binary memory name. */
int32_t Lib_setmemoryname(int32_t which, const char *text);
const char *Lib_getmemoryname(int32_t which); /* both share one buffer */
int32_t Lib_setregionextra(const char *text);
const char *Lib_getregionextra(void);
int32_t Lib_setregionlevelset(int32_t index); /* the record accepts 0..4 */
int32_t Lib_getregionlevelset(void);
int32_t Lib_setregionbounds(int32_t left, int32_t top, int32_t right, int32_t bottom);
void Lib_getregionbounds(int32_t *left, int32_t *top, int32_t *right, int32_t *bottom);

/* The current region's rectangle alone, without the whole-record check: rect is left, top,
 * right, bottom. The setter makes the image-rectangle check; 0 / -1. */
int32_t Lib_setregionrect(const int32_t rect[4]);
void Lib_getregionrect(int32_t rect[4]);

/* Words 0..2 of the level set the current region names (its table is left alone). The
 * setter checks mode 0..6 and both levels 0..255 first; with a level-set index outside 0..3
 * it returns -1 and the getter leaves its outputs untouched. */
int32_t Lib_setregionlevels(int32_t mode, int32_t level_a, int32_t level_b);
void Lib_getregionlevels(int32_t *mode, int32_t *level_a, int32_t *level_b);

#ifdef __cplusplus
}
#endif

#endif
