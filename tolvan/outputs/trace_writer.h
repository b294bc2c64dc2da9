// The JSON-lines trace, one object a call:
// {"seq":N,"entry":"user"|"image"|"init"|"finish","code":C,"name":"...","args":[...],"result":R}
#pragma once
#include <fstream>
#include <string>

#include "tolvan/core/call_record.h"

namespace tolvan {

// A JSON string literal of a UTF-8 text, control characters escaped.
std::string json_string(const std::string &utf8);
// One call as a line of the trace (without the line end).
std::string json_of(const Call &call);


class Trace {
public:
    explicit Trace(const std::string &path);
    bool ok() const { return static_cast<bool>(out_); }
    void write(const Call &call);
    void flush() { out_.flush(); }

private:
    std::ofstream out_;
};

}  // namespace tolvan
