// Lines at a character cell: the elapsed-time line and the two label routines.
#include <cstring>

#include "host/host.h"
#include "engine.h"
#include "text.h"

namespace {

enum { LINE_BYTES = 60 };

// The elapsed-time line, reused by every call.
char lib_elapsedline[LINE_BYTES];

constexpr char kBlankLine[] = "                              "; // 30 spaces
static_assert(sizeof kBlankLine == 31, "thirty blanks and the terminator");

// One count of the host's tick is 0.8138 ms; the product is formed in 64 bits.
int32_t ticks_to_ms(int32_t ticks) { return int32_t(int64_t(ticks) * 8138 / 10000); }

} // namespace

extern "C" {

int32_t Lib_putelapsed(int32_t column, int32_t row, const char *label) {
    int32_t ms = ticks_to_ms(Lib_tickcount());
    std::memcpy(lib_elapsedline, kBlankLine, sizeof kBlankLine);
    Lib_puttext(column, row, lib_elapsedline); // clears the previous line
    zk::format_bounded(lib_elapsedline, LINE_BYTES, "%10s %4d(msec)", label, ms);
    Lib_puttext(column, row, lib_elapsedline);
    return ms;
}

int32_t Lib_putlabel(int32_t column, int32_t row, const char *text) {
    char line[LINE_BYTES];
    zk::format_bounded(line, LINE_BYTES, "%s", text);
    return Lib_puttext(column, row, line);
}

int32_t Lib_putlabelnum(int32_t column, int32_t row, const char *text, int32_t number) {
    char line[LINE_BYTES];
    zk::format_bounded(line, LINE_BYTES, "%s%d", text, number);
    return Lib_puttext(column, row, line);
}

} // extern "C"
