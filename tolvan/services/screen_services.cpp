// Drawing in the planes: dots and lines in the graphics plane, rectangle fills in any.
#include "tolvan/core/host_system.h"
#include "tolvan/services/services.h"

namespace tolvan {
namespace {

void plot_dot(Host &h, ServiceBlock &b) {
    h.screen().plot(arg(b, 1), arg(b, 2), kGraphicsPlane, arg(b, 3) != 0);
    answer(b, 0);
}

// 354, 356 and 366: a line between two points, set for a non-zero value, cleared for 0.
void line(Host &h, ServiceBlock &b) {
    h.screen().line(arg(b, 1), arg(b, 2), arg(b, 3), arg(b, 4), kGraphicsPlane, arg(b, 5) != 0);
    answer(b, 0);
}

void fill_rect(Host &h, ServiceBlock &b) {
    h.screen().fill({arg(b, 1), arg(b, 2), arg(b, 3), arg(b, 4)}, static_cast<uint8_t>(arg(b, 5)),
                    static_cast<uint8_t>(arg(b, 6)));
    answer(b, 0);
}

} // namespace

void bind_screen_services(ServiceTable &t) {
    t.bind<plot_dot>(352);
    t.bind<line>(354);
    t.bind<line>(356);
    t.bind<line>(366);
    t.bind<fill_rect>(359);
}

} // namespace tolvan
