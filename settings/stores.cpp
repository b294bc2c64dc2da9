// The single-word settings: plain words, ranged words, codes, limits, texts and the letter.
#include <cstring>

#include "area.h"
#include "settings.h"

using area::read_word;
using area::write_word;
using checks::in_range;
namespace L = layout;

namespace {

// Stores `v` when it lies in lo..hi: 0, else -1 with the field unchanged.
int32_t store_ranged(uint32_t offset, int32_t v, int32_t lo, int32_t hi) {
    // The check comes before the write, so a rejected value never reaches the area, not even
    // briefly. Both bounds are accepted: with 8..63, the values 8 and 63 are stored, while 7 and
    // 64 return -1.
    if (!in_range(v, lo, hi)) return -1;
    write_word(offset, v);
    return 0;
}

int32_t store_limit(uint32_t offset, uint32_t v, uint32_t lo, uint32_t hi) {
    // The comparison is unsigned, so a caller's -1 arrives as 4294967295 and fails the upper
    // bound; no separate test for negatives is needed.
    if (v < lo || v > hi) return -1;
    // The cast keeps the value as long as hi fits in a signed word. The largest bound passed in
    // this file is 32000000, well below INT32_MAX.
    write_word(offset, static_cast<int32_t>(v));
    return 0;
}

bool plain_code(int32_t code) { return in_range(code, 0, 62); }
// These codes stand apart from the plain range and have gaps: 63..99, 103..109 and everything
// above 111 are rejected.
bool special_code(int32_t code) {
    return code == 100 || code == 101 || code == 102 || code == 110 || code == 111;
}

// Copies a text of at most 12 bytes and its zero to `offset`; -1 for a longer one.
int32_t store_text(uint32_t offset, const char *text) {
    // The limit of 13 counts the terminating zero, which leaves 12 bytes of text.
    if (!checks::short_text(text, 13)) return -1;
    // The extra byte carries the zero. Storing "XY" over "ABCDEF" leaves X, Y, zero, D, E, F, zero
    // in the field, so readers must stop at the first zero.
    area::write_bytes(offset, text, std::strlen(text) + 1);
    return 0;
}

} // namespace

extern "C" {

// ---- Plain words ------------------------------------------------------------------------
void Lib_setworda(int32_t v) { write_word(L::WORD_A, v); }
int32_t Lib_getworda(void) { return read_word(L::WORD_A); }
void Lib_setwordb(int32_t v) { write_word(L::WORD_B, v); }
int32_t Lib_getwordb(void) { return read_word(L::WORD_B); }
void Lib_setwordc(int32_t v) { write_word(L::WORD_C, v); }
int32_t Lib_getwordc(void) { return read_word(L::WORD_C); }
void Lib_setwordd(int32_t v) { write_word(L::WORD_D, v); }
int32_t Lib_getwordd(void) { return read_word(L::WORD_D); }
void Lib_setworde(int32_t v) { write_word(L::WORD_E, v); }
int32_t Lib_getworde(void) { return read_word(L::WORD_E); }
void Lib_setwordf(int32_t v) { write_word(L::WORD_F, v); }
int32_t Lib_getwordf(void) { return read_word(L::WORD_F); }
void Lib_setwordg(int32_t v) { write_word(L::WORD_G, v); }
int32_t Lib_getwordg(void) { return read_word(L::WORD_G); }

int32_t Lib_setnumbera(int32_t v) {
    write_word(L::NUMBER_A, v);
    return 0;
}
int32_t Lib_getnumbera(void) { return read_word(L::NUMBER_A); }
int32_t Lib_setnumberb(int32_t v) {
    write_word(L::NUMBER_B, v);
    return 0;
}
int32_t Lib_getnumberb(void) { return read_word(L::NUMBER_B); }

int32_t Lib_setwordh(int32_t) { return -1; }
int32_t Lib_getwordh(void) { return read_word(L::WORD_H); }

// ---- Ranged words -----------------------------------------------------------------------
int32_t Lib_setchannel(int32_t c) {
    // The accepted channels have a hole, which a single range cannot express: 8 and 9 are turned
    // away first, then 0..11 admits 0..7, 10 and 11.
    if (c == 8 || c == 9) return -1;
    return store_ranged(L::CHANNEL, c, 0, 11);
}
// The word comes back unchecked, so a value that did not pass through the setter can lie outside
// its range. Code that indexes with it needs its own check.
int32_t Lib_getchannel(void) { return read_word(L::CHANNEL); }
int32_t Lib_setport(int32_t v) { return store_ranged(L::CURRENT_PORT, v, 0, 1); }
int32_t Lib_getport(void) { return read_word(L::CURRENT_PORT); }
// This only selects which record later current-region calls work on; the record itself is neither
// read nor checked here.
int32_t Lib_setregion(int32_t v) { return store_ranged(L::CURRENT_REGION, v, 0, 127); }
int32_t Lib_getregion(void) { return read_word(L::CURRENT_REGION); }
int32_t Lib_setspana(int32_t v) { return store_ranged(L::SPAN_A, v, 8, 63); }
int32_t Lib_getspana(void) { return read_word(L::SPAN_A); }
int32_t Lib_setspanb(int32_t v) { return store_ranged(L::SPAN_B, v, 8, 63); }
int32_t Lib_getspanb(void) { return read_word(L::SPAN_B); }
int32_t Lib_setspanc(int32_t v) { return store_ranged(L::SPAN_C, v, 2, 63); }
int32_t Lib_getspanc(void) { return read_word(L::SPAN_C); }
int32_t Lib_setoutputnumber(int32_t v) { return store_ranged(L::OUTPUT_NUMBER, v, 0, 63); }
int32_t Lib_getoutputnumber(void) { return read_word(L::OUTPUT_NUMBER); }
int32_t Lib_setswitch(int32_t v) { return store_ranged(L::SWITCH, v, 0, 1); }
int32_t Lib_getswitch(void) { return read_word(L::SWITCH); }
int32_t Lib_setcounta(int32_t v) { return store_ranged(L::COUNT_A, v, 1, 16); }
int32_t Lib_getcounta(void) { return read_word(L::COUNT_A); }
int32_t Lib_setcountb(int32_t v) { return store_ranged(L::COUNT_B, v, 1, 16); }
int32_t Lib_getcountb(void) { return read_word(L::COUNT_B); }
int32_t Lib_setindexa(int32_t v) { return store_ranged(L::INDEX_A, v, 0, 15); }
int32_t Lib_getindexa(void) { return read_word(L::INDEX_A); }
int32_t Lib_setindexb(int32_t v) { return store_ranged(L::INDEX_B, v, 0, 127); }
int32_t Lib_getindexb(void) { return read_word(L::INDEX_B); }
// With INT32_MAX as the upper bound, only negative values can fail.
int32_t Lib_setwordi(int32_t v) { return store_ranged(L::WORD_I, v, 0, INT32_MAX); }
int32_t Lib_getwordi(void) { return read_word(L::WORD_I); }

int32_t Lib_setlimita(uint32_t v) { return store_limit(L::LIMIT_A, v, 200, 32000); }
uint32_t Lib_getlimita(void) { return static_cast<uint32_t>(read_word(L::LIMIT_A)); }
int32_t Lib_setlimitb(uint32_t v) { return store_limit(L::LIMIT_B, v, 500, 32000); }
uint32_t Lib_getlimitb(void) { return static_cast<uint32_t>(read_word(L::LIMIT_B)); }
int32_t Lib_setlimitc(uint32_t v) { return store_limit(L::LIMIT_C, v, 8000, 32000000); }
uint32_t Lib_getlimitc(void) { return static_cast<uint32_t>(read_word(L::LIMIT_C)); }

// No result to report a value out of range, so it is dropped.
void Lib_setchoice(int32_t v) { store_ranged(L::CHOICE, v, 0, 2); }
// Both setters share one field, so the getter can return 3 after this call. A later
// Lib_setchoice(3) is ignored, yet the field still holds 3.
void Lib_setchoicewide(int32_t v) { store_ranged(L::CHOICE, v, 0, 3); }
int32_t Lib_getchoice(void) { return read_word(L::CHOICE); }

// ---- Codes: a rejected code leaves -1 behind, so the host sees no stale code -------------
int32_t Lib_setprimarycode(int32_t code) {
    bool ok = plain_code(code) || special_code(code);
    // Unlike the ranged words, this field is written on failure too: after 5, a call with 63
    // leaves -1, not 5.
    write_word(L::PRIMARY_CODE, ok ? code : -1);
    return ok ? 0 : -1;
}
int32_t Lib_getprimarycode(void) { return read_word(L::PRIMARY_CODE); }

int32_t Lib_setoutputcode(int32_t code) {
    bool ok = plain_code(code) || special_code(code);
    write_word(L::OUTPUT_CODE, ok ? code : -1);
    // Only a plain code moves the output number. After 5, both fields hold 5; a following 100
    // changes the code to 100 and a following 63 changes it to -1, while the number stays 5 in
    // both cases. The direct write needs no range check because 0..62 lies within the number's
    // 0..63.
    if (plain_code(code)) write_word(L::OUTPUT_NUMBER, code);
    return ok ? 0 : -1;
}
int32_t Lib_getoutputcode(void) { return read_word(L::OUTPUT_CODE); }

// ---- Texts and the letter ---------------------------------------------------------------
int32_t Lib_setnamea(const char *text) { return store_text(L::NAME_A, text); }
// A later store changes the text behind a pointer already handed out, so a caller that needs the
// old text must copy it first.
char *Lib_getnamea(void) { return reinterpret_cast<char *>(area::at(L::NAME_A)); }
int32_t Lib_setnameb(const char *text) { return store_text(L::NAME_B, text); }
char *Lib_getnameb(void) { return reinterpret_cast<char *>(area::at(L::NAME_B)); }

// The text must point to at least one readable byte. One byte is written and no zero follows it,
// so the getter's address is that of a single character, not of a terminated text.
void Lib_setletter(const char *text) { *area::at(L::LETTER) = static_cast<unsigned char>(*text); }
char *Lib_getletter(void) { return reinterpret_cast<char *>(area::at(L::LETTER)); }

} // extern "C"
