#include "tolvan/files/trace_writer.h"

#include <cstdio>

namespace tolvan {

std::string json_string(const std::string &s) {
    std::string out = "\"";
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

std::string json_of_args(const Call &call) {
    std::string s = "[";
    for (size_t i = 0; i < call.args.size(); ++i) {
        if (i) s += ',';
        const TraceValue &a = call.args[i];
        s += a.kind == TraceValue::Number ? std::to_string(a.number)
             : a.kind == TraceValue::Text ? json_string(a.text)
                                          : std::string("null");
    }
    return s + "]";
}

std::string json_of_result(const Call &call) {
    return !call.result_name.empty() ? json_string(call.result_name)
           : call.result             ? std::to_string(*call.result)
                                     : std::string("null");
}

std::string json_of(const Call &call) {
    std::string s =
        "{\"seq\":" + std::to_string(call.seq) + ",\"entry\":" + json_string(call.entry);
    if (call.code) s += ",\"code\":" + std::to_string(*call.code);
    s += ",\"name\":" + (call.name.empty() ? std::string("null") : json_string(call.name));
    s += ",\"args\":" + json_of_args(call) + ",\"result\":" + json_of_result(call) + "}";
    return s;
}

void Trace::write(const Call &call) { out_ << json_of(call) << '\n'; }

} // namespace tolvan
