// Numeric fields at a pixel position: each text goes to user service 402 with the caller's
// value word, in cells 8 pixels wide (16 with the size flag).
#include <cmath>

#include "host/service_call.h"
#include "screen/screen.h"
#include "engine.h"
#include "text.h"

namespace {

struct Field {
    int32_t value; // the caller's value word
    int32_t size;  // the size flag, passed on
    int32_t y;
    int32_t cell; // cell width in pixels
};

Field field_of(int32_t value, int32_t size, int32_t y) {
    return {value, size, y, size != 0 ? 16 : 8};
}

// Both sizes are asked at every call, the width first, before either is compared.
bool on_screen(int32_t x, int32_t y) {
    int32_t width = Lib_screenwidth();
    int32_t height = Lib_screenheight();
    return x >= 0 && x < width && y >= 0 && y < height;
}

// One text at pixel x; false when the host refused it. Blanks pass the value word 0.
bool draw_with(int32_t value, const Field &f, int32_t x, const char *text) {
    return zk::user_value(402, value, f.size, 0, x, f.y, text) == 0;
}
bool draw(const Field &f, int32_t x, const char *text) { return draw_with(f.value, f, x, text); }
bool draw_blank(const Field &f, int32_t x, const char *blanks) {
    return draw_with(0, f, x, blanks);
}

// Three digits with leading zeros at x; nothing for a magnitude of 1000 or more.
bool draw_three(const Field &f, int32_t x, int64_t magnitude) {
    if (magnitude >= 1000) return true;
    char digits[8];
    zk::format_bounded(digits, sizeof digits, "%03d", int32_t(magnitude));
    return draw(f, x, digits);
}

int64_t magnitude_of(int32_t n) { return n < 0 ? -int64_t(n) : int64_t(n); }

constexpr int kFailed = -1;

} // namespace

extern "C" {

int32_t Lib_putnum3s(int32_t value, int32_t size, int32_t x, int32_t y, int32_t n) {
    if (!on_screen(x, y)) return kFailed;
    Field f = field_of(value, size, y);
    if (!draw(f, x, n < 0 ? "-" : " ")) return kFailed;
    return draw_three(f, x + f.cell, magnitude_of(n)) ? 0 : kFailed;
}

int32_t Lib_putnum3(int32_t value, int32_t size, int32_t x, int32_t y, int32_t n) {
    if (!on_screen(x, y)) return kFailed;
    return draw_three(field_of(value, size, y), x, magnitude_of(n)) ? 0 : kFailed;
}

} // extern "C"

namespace {

// One group of three digits of the twelve-digit field, and its sign.
struct Group {
    double unit;
    int64_t value;
    int32_t first; // pixel x of its first cell
};

// Draws a group; `pending` says a '-' still has to go in front of the first shown digit.
bool draw_group(const Field &f, const Group &g, double m, bool &pending) {
    if (g.unit > 1 && m < g.unit) return draw_blank(f, g.first, "   ");
    if (!draw_three(f, g.first, g.value)) return false;
    if (m >= 100 * g.unit) { // three significant digits here, or a group shown before
        if (!pending) return true;
        pending = false;
        return draw(f, g.first - f.cell, "-");
    }
    if (m >= 10 * g.unit) { // two: the first cell's zero goes
        if (!pending) return draw_blank(f, g.first, " ");
        pending = false;
        return draw(f, g.first, "-");
    }
    if (!pending) return draw_blank(f, g.first, "  "); // one: both zeros go
    pending = false;
    return draw_blank(f, g.first, " ") && draw(f, g.first + f.cell, "-");
}

// A magnitude the twelve cells cannot hold: every cell an asterisk, the sign before them.
bool draw_overflow12(const Field &f, int32_t x, bool negative) {
    for (int k = 11; k > 0; k -= 3)
        if (!draw(f, x - k * f.cell, "***")) return false;
    return !negative || draw(f, x - 12 * f.cell, "-");
}

} // namespace

extern "C" int32_t Lib_putnum12(int32_t value, int32_t size, int32_t x, int32_t y, double v) {
    if (!on_screen(x, y)) return kFailed;
    Field f = field_of(value, size, y);
    bool pending = v < 0;
    double m = std::fabs(v);
    if (!(m < 1e12)) return draw_overflow12(f, x, pending) ? 0 : kFailed;
    int64_t billions = int64_t(m * 1e-9);
    int64_t rest = int64_t(m - double(billions) * 1e9);
    const Group groups[] = {
        {1e9, billions, x - 11 * f.cell},
        {1e6, rest / 1000000, x - 8 * f.cell},
        {1e3, rest % 1000000 / 1000, x - 5 * f.cell},
        {1, rest % 1000, x - 2 * f.cell},
    };
    for (const Group &g : groups)
        if (!draw_group(f, g, m, pending)) return kFailed;
    return 0;
}

namespace {

// "%<type>f" and "%0<type>f" for types 2..13.
const char *fixed_format(int32_t type, bool zero_fill) {
    static const char *const formats[12][2] = {
        {"%2f", "%02f"},   {"%3f", "%03f"},   {"%4f", "%04f"},   {"%5f", "%05f"},
        {"%6f", "%06f"},   {"%7f", "%07f"},   {"%8f", "%08f"},   {"%9f", "%09f"},
        {"%10f", "%010f"}, {"%11f", "%011f"}, {"%12f", "%012f"}, {"%13f", "%013f"},
    };
    return formats[type - 2][zero_fill ? 1 : 0];
}

enum { NUMF_BYTES = 64 };

// The integer part as the engine lays it out: the fixed text cut at its point.
void integer_text(char (&text)[NUMF_BYTES], int32_t type, bool zero_fill, double m) {
    zk::format_bounded(text, NUMF_BYTES, fixed_format(type, zero_fill), m);
    for (char &c : text)
        if (c == '.') c = '\0';
}

// From 10^8 on the integer part is laid out in two pieces, the part above 10^8 and the eight
// digits below it, after the same rounding of half a millionth; the text is then as wide as
// its digits (more than the field). Past what two pieces can show, or not a number: the
// field's width in asterisks.
void large_integer_text(char (&text)[NUMF_BYTES], int32_t type, double m) {
    const int32_t width = type - 7;
    double r = m + 0.0000005;
    double high = std::floor(r / 1e8);
    if (std::isfinite(r) && high < 2147483648.0) {
        double low = std::floor(r - high * 1e8);
        if (low < 0) high -= 1, low += 1e8;
        if (low >= 1e8) high += 1, low -= 1e8;
        zk::format_bounded(text, NUMF_BYTES, "%d%08d", int32_t(high), int32_t(low));
        return;
    }
    for (int32_t i = 0; i < width; ++i) text[i] = '*';
    text[width] = '\0';
}

} // namespace

extern "C" int32_t Lib_putnumf(int32_t value, int32_t size, int32_t type, int32_t zero_fill,
                               int32_t x, int32_t y, double v) {
    if (!on_screen(x, y)) return kFailed;
    const bool negative = v < 0;
    const double m = std::fabs(v);
    const bool small = m < 1e8;
    if (small ? (type < 1 || type > 13) : (type < 10 || type > 13)) return kFailed;
    Field f = field_of(value, size, y);
    char text[NUMF_BYTES] = {};
    if (type == 1) return draw(f, x, " ") ? 0 : kFailed; // no format: a blank field
    if (small)
        integer_text(text, type, zero_fill != 0, m);
    else
        large_integer_text(text, type, m);
    if (!draw(f, x, negative ? "-" : " ")) return kFailed;
    return draw(f, x + f.cell, text) ? 0 : kFailed;
}
