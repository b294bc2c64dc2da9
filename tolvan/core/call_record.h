// The record of one entry or service call, as the host hands it to whoever watches the run
// (the trace writer, a test).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/service_block.h"

namespace tolvan {

// One argument as the trace shows it: a number, a text (UTF-8) or null.
struct TraceValue {
    enum Kind { Number, Text, Null } kind = Null;
    int64_t number = 0;
    std::string text;
    static TraceValue of(int64_t n) { return {Number, n, {}}; }
    static TraceValue of_text(std::string s) { return {Text, 0, std::move(s)}; }
};

struct Call {
    uint64_t seq = 0;
    std::string entry;             // "user", "image", "init" or "finish"
    std::optional<int32_t> code;   // absent for the init and finish entries
    std::string name;              // empty for a code the host does not know
    std::vector<HostWord> words;   // words 1..n as the module sent them (answered words: after)
    std::vector<TraceValue> args;  // the same, shown by kind (texts decoded, outs read back)
    std::optional<int64_t> result; // absent for a service without a result
    std::string result_name;       // an address result, by name ("block 3"); 0 stays 0
};

// A JSON string literal of a UTF-8 text, control characters escaped.
std::string json_string(const std::string &utf8);
// Arguments as the trace shows them: a JSON array such as [1,2,"a",null].
std::string json_args(const std::vector<TraceValue> &args);
// A call's result as the trace shows it: its name, the number, or null.
std::string json_result(const Call &call);

} // namespace tolvan
