// What a person types (command-line options and script lines): whole numbers, and a word
// quoted back in a message.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace tolvan {

enum class NumberBase {
    Decimal,      // a script's words: 12, -3
    DecimalOrHex, // the command line's values: 12, -3, 0x20016
};

// The number `text` spells, whole and within lo..hi; false for anything else (nothing
// before or after it, no empty text).
bool parse_whole_number(std::string_view text, int64_t lo, int64_t hi, int64_t &value,
                        NumberBase base);

// A word in single quotes for a message: at most kQuotedBytes of it (then "..."), control
// bytes and bytes that are no valid UTF-8 escaped (\n, \r, \t, \xHH), so that a bad input
// cannot flood or garble the terminal (a Japanese word stays readable).
constexpr size_t kQuotedBytes = 60;
std::string quoted(std::string_view word);

} // namespace tolvan
