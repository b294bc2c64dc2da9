// Recorded service calls as short lines, so a test can state a whole sequence at once:
// the code, then each argument as the host's trace shows it (numbers, texts decoded from
// Shift-JIS in quotes, "-" for none), e.g. "359 0 0 511 479 192 0" or "403 5 29 'text'".
#pragma once
#include <string>
#include <vector>

#include "tolvan/seam/test_host.h"

namespace shown_calls {

inline std::string shown(const tolvan::Call &call) {
    std::string line = call.code ? std::to_string(*call.code) : call.name;
    for (const tolvan::TraceValue &a : call.args) {
        line += ' ';
        switch (a.kind) {
        case tolvan::TraceValue::Number: line += std::to_string(a.number); break;
        case tolvan::TraceValue::Text: line += "'" + a.text + "'"; break;
        case tolvan::TraceValue::Null: line += '-'; break;
        }
    }
    return line;
}

// The user-service calls from index `first` on.
inline std::vector<std::string> shown_from(const tolvan::TestHost &host, size_t first = 0) {
    std::vector<std::string> lines;
    const auto &calls = host.calls();
    for (size_t i = first; i < calls.size(); ++i)
        if (calls[i].entry == "user") lines.push_back(shown(calls[i]));
    return lines;
}

// Index of the first user-service call shown as `line` at or after `from`; npos if none.
inline size_t find_call(const std::vector<std::string> &lines, const std::string &line,
                        size_t from = 0) {
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i] == line) return i;
    return std::string::npos;
}

// The whole-screen fill the screen toolkit issues on the host's 512 x 480 screen.
inline std::vector<std::string> whole_screen_fill(int mask, int value) {
    return {"326", "327", "359 0 0 511 479 " + std::to_string(mask) + " " + std::to_string(value)};
}

inline std::vector<std::string> operator+(std::vector<std::string> a,
                                          const std::vector<std::string> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace shown_calls
