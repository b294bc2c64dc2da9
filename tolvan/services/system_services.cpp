// Language, version, the shared area, screen sizes, ticks and the set-up services.
#include "tolvan/core/host_system.h"
#include "tolvan/services/services.h"

namespace tolvan {
namespace {

void language(Host &h, ServiceBlock &b) { answer(b, h.language()); }
void shared_area(Host &h, ServiceBlock &b) { answer_address(b, h.shared_area()); }
void host_version(Host &h, ServiceBlock &b) { answer(b, h.options().host_version); }
// The older size services answer the image size, which is the screen's unless an option
// makes it smaller (the newer 326 / 327 always answer the screen's).
void width(Host &h, ServiceBlock &b) { answer(b, h.images().width()); }
void height(Host &h, ServiceBlock &b) { answer(b, h.images().height()); }
void new_width(Host &h, ServiceBlock &b) {
    answer(b, h.options().legacy_host ? SERVICE_UNSUPPORTED : kScreenWidth);
}
void new_height(Host &h, ServiceBlock &b) {
    answer(b, h.options().legacy_host ? SERVICE_UNSUPPORTED : kScreenHeight);
}
void ticks(Host &h, ServiceBlock &b) {
    answer(b, h.source() ? h.source()->ticks(h) : static_cast<int32_t>(h.reports()));
}

} // namespace

void bind_system_services(ServiceTable &t) {
    t.bind<language>(1);
    t.bind<shared_area>(2);
    t.bind<host_version>(157);
    t.bind<width>(317);
    t.bind<height>(318);
    t.bind<new_width>(326);
    t.bind<new_height>(327);
    t.bind<ticks>(807);
}

} // namespace tolvan
