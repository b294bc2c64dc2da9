#include "tolvan/core/call_record.h"

namespace tolvan {

std::vector<std::string> Call::texts() const {
    std::vector<std::string> out;
    for (auto &a : args)
        if (a.kind == TraceValue::Text) out.push_back(a.text);
    return out;
}

} // namespace tolvan
