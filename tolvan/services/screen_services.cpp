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
    h.screen().fill({arg(b, 1), arg(b, 2), arg(b, 3), arg(b, 4)},
                  static_cast<uint8_t>(arg(b, 5)), static_cast<uint8_t>(arg(b, 6)));
    answer(b, 0);
}

}  // namespace

void bind_screen_services(ServiceTable &t) {
    t.bind(352, plot_dot);
    t.bind(354, line);
    t.bind(356, line);
    t.bind(366, line);
    t.bind(359, fill_rect);
}

}  // namespace tolvan
