// Host memory: 320 / 321 from pool 1, 322 / 323 from pool 2.
#include "tolvan/core/host_system.h"
#include "tolvan/services/services.h"

namespace tolvan {
namespace {

template <int Pool>
void allocate(Host &h, ServiceBlock &b) {
    answer_address(b, h.pools().allocate(Pool, arg(b, 1)));
}

// Apart from the release itself, so that a release that succeeds builds no text.
[[gnu::noinline]] void report_refusal(Host &h, int32_t code, const void *address) {
    h.report("user service " + std::to_string(code) + " was given " + h.pools().refusal(address) +
             "; nothing was released");
}

template <int Pool>
void release(Host &h, ServiceBlock &b) {
    void *address = arg_ptr(b, 1);
    if (!h.pools().release(Pool, address)) [[unlikely]]
        report_refusal(h, Pool == 1 ? 321 : 323, address);
}

} // namespace

void bind_memory_services(ServiceTable &t) {
    t.bind<allocate<1>>(320);
    t.bind<release<1>>(321);
    t.bind<allocate<2>>(322);
    t.bind<release<2>>(323);
}

} // namespace tolvan
