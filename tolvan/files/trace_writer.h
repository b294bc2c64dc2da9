// The JSON-lines trace, one object a call:
// {"seq":N,"entry":"user"|"image"|"init"|"finish","code":C,"name":"...","args":[...],"result":R}
#pragma once
#include <string>

#include "tolvan/core/call_record.h"
#include "tolvan/files/output_file.h"

namespace tolvan {

// One call as a line of the trace (without the line end).
std::string json_of(const Call &call);

// The trace file of a run: opened before the run (see output_file.h), a line a call, and
// committed as the run ends.
class Trace {
public:
    bool open(const std::string &path, std::string &why) { return out_.open(path, why); }
    void write(const Call &call);
    bool commit(std::string &why) { return out_.commit(why); }

private:
    OutputStream out_;
};

} // namespace tolvan
