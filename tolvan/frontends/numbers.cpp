/*
 * Reads whole numbers out of typed words and makes words fit to print in messages; neither
 * function keeps state.
 */
#include "tolvan/frontends/numbers.h"

#include "tolvan/files/file_io.h"

#include <charconv>
#include <cstdio>

namespace tolvan {

bool parse_whole_number(std::string_view text, int64_t lo, int64_t hi, int64_t &value,
                        NumberBase base) {
    int radix = 10;
    const char *p = text.data(), *end = p + text.size();
    if (base == NumberBase::DecimalOrHex && text.size() > 2 && text[0] == '0' &&
        (text[1] == 'x' || text[1] == 'X')) {
        radix = 16;
        p += 2;
    }
    auto [q, ec] = std::from_chars(p, end, value, radix);
    // from_chars takes a minus but no plus or leading blank, and stops at the first foreign byte,
    // so q == end turns down "12a". A number outside lo..hi still lands in `value`, so callers
    // must look at the result first.
    return ec == std::errc() && q == end && p != end && value >= lo && value <= hi;
}

std::string quoted(std::string_view word) {
    std::string_view shown = word.substr(0, kQuotedBytes);
    // Not in the middle of a UTF-8 character.
    if (shown.size() < word.size())
        while (!shown.empty() && (static_cast<unsigned char>(word[shown.size()]) & 0xC0) == 0x80)
            shown.remove_suffix(1);
    bool changed;
    return "'" + escaped_text(shown, changed) + (shown.size() < word.size() ? "'..." : "'");
}

} // namespace tolvan
