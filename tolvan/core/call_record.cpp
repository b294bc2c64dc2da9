/*
 * Turns the parts of a recorded call into JSON text for the trace. Arguments and results both pass
 * their texts through json_string, so escaping is decided in one place, and a value that is absent
 * becomes null.
 */
#include "tolvan/core/call_record.h"

#include <cstdio>

namespace tolvan {

std::string json_string(const std::string &s) {
    std::string out = "\"";
    // The bytes are read unsigned, so that UTF-8 bytes from 0x80 on pass through unchanged: as a
    // signed char, 0xE3 would be negative and be escaped as a control character.
    for (unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

std::string json_args(const std::vector<TraceValue> &args) {
    std::string s = "[";
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) s += ',';
        const TraceValue &a = args[i];
        s += a.kind == TraceValue::Number ? std::to_string(a.number)
             : a.kind == TraceValue::Text ? json_string(a.text)
                                          : std::string("null");
    }
    return s + "]";
}

std::string json_result(const Call &call) {
    return !call.result_name.empty() ? json_string(call.result_name)
           : call.result             ? std::to_string(*call.result)
                                     : std::string("null");
}

} // namespace tolvan
