/*
 * Keeps the services in a list and an index by code that points into it, so a handler bound later
 * shows through both.
 */
#include "tolvan/core/service_table.h"

#include <algorithm>

namespace tolvan {

ServiceTable::ServiceTable(std::vector<ServiceInfo> services) : services_(std::move(services)) {
    int32_t top = 0;
    for (auto &s : services_) top = std::max(top, s.code);
    index_.assign(static_cast<size_t>(top) + 1, nullptr);
    for (auto &s : services_) index_[s.code] = &s;
}

void ServiceTable::set_handler(int32_t code, Handler handler) {
    for (auto &s : services_)
        if (s.code == code) s.handler = handler;
}

} // namespace tolvan
