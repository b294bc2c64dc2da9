// Whole numbers in what a person types: command-line options and script lines.
#pragma once
#include <cstdint>
#include <string>

namespace tolvan {

enum class NumberBase {
    Decimal,      // a script's words: 12, -3
    DecimalOrHex, // the command line's values: 12, -3, 0x20016
};

// The number `text` spells, whole and within lo..hi; false for anything else (nothing
// before or after it, no empty text).
bool parse_whole_number(const std::string &text, int64_t lo, int64_t hi, int64_t &value,
                        NumberBase base);

}  // namespace tolvan
