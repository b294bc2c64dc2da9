// Text in the text plane: 403 by character cell.
#include "tolvan/core/host_system.h"
#include "tolvan/services/services.h"

namespace tolvan {
namespace {

// Cells are 8 × 15 pixels; any 32-bit cell position is taken, what lies off the screen is
// clipped by the screen itself.
void put_text(Host &h, ServiceBlock &b) {
    if (const char *text = arg_text(b, 3))
        h.screen().text(int64_t(arg(b, 1)) * kCellWidth, int64_t(arg(b, 2)) * kCellHeight, text);
    answer(b, 0);
}

} // namespace

void bind_text_services(ServiceTable &t) { t.bind<put_text>(403); }

} // namespace tolvan
