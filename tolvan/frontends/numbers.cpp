#include "tolvan/frontends/numbers.h"

#include <charconv>

namespace tolvan {

bool parse_whole_number(const std::string &text, int64_t lo, int64_t hi, int64_t &value,
                        NumberBase base) {
    int radix = 10;
    const char *p = text.data(), *end = p + text.size();
    if (base == NumberBase::DecimalOrHex && text.size() > 2 && text[0] == '0' &&
        (text[1] == 'x' || text[1] == 'X')) {
        radix = 16;
        p += 2;
    }
    auto [q, ec] = std::from_chars(p, end, value, radix);
    return ec == std::errc() && q == end && p != end && value >= lo && value <= hi;
}

}  // namespace tolvan
