/*
 * Turns each call into one line of JSON and streams it to the trace's output.
 */
#include "tolvan/files/trace_writer.h"

namespace tolvan {

std::string json_of(const Call &call) {
    std::string s =
        "{\"seq\":" + std::to_string(call.seq) + ",\"entry\":" + json_string(call.entry);
    // A call without a code gets no such key, while an empty name stays as null.
    if (call.code) s += ",\"code\":" + std::to_string(*call.code);
    s += ",\"name\":" + (call.name.empty() ? std::string("null") : json_string(call.name));
    s += ",\"args\":" + json_args(call.args) + ",\"result\":" + json_result(call) + "}";
    return s;
}

void Trace::write(const Call &call) { out_ << json_of(call) << '\n'; }

} // namespace tolvan
