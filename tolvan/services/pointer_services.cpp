// The pointer and the cursor. The pointer reports come from the front end; the cursor is
// the host's own sprite over the planes.
#include "tolvan/core/host_system.h"
#include "tolvan/services/services.h"

namespace tolvan {
namespace {

void pointer(Host &h, ServiceBlock &b) {
    PointerReport r = h.next_report();
    put_out(b, 1, r.x);
    put_out(b, 2, r.y);
    answer(b, r.key);
}

void pointer_position(Host &h, ServiceBlock &b) {
    put_out(b, 1, h.pointer().x);
    put_out(b, 2, h.pointer().y);
}

void set_cursor(Host &h, bool shown, int x, int y) {
    Cursor &c = h.screen().cursor;
    if (c.shown == shown && c.x == x && c.y == y) return;
    c = {shown, x, y};
    ++h.screen().generation;
}

// The module put the cursor somewhere: the front end hears of it, so that a real pointer
// can follow the cursor the module placed (the reports then come from where it is drawn).
void place_cursor(Host &h, bool shown, int x, int y) {
    set_cursor(h, shown, x, y);
    if (PointerSource *source = h.source()) source->cursor_placed(h, h.screen().cursor);
}

void cursor_reset(Host &h, ServiceBlock &) { set_cursor(h, false, 255, 239); }
void cursor_on(Host &h, ServiceBlock &b) { place_cursor(h, true, arg(b, 1), arg(b, 2)); }
void cursor_off(Host &h, ServiceBlock &) {
    set_cursor(h, false, h.screen().cursor.x, h.screen().cursor.y);
}
void cursor_move(Host &h, ServiceBlock &b) {
    place_cursor(h, h.screen().cursor.shown, arg(b, 1), arg(b, 2));
}
void cursor_shown(Host &h, ServiceBlock &b) { answer(b, h.screen().cursor.shown ? 1 : 0); }

} // namespace

void bind_pointer_services(ServiceTable &t) {
    t.bind<pointer>(1006);
    t.bind<pointer_position>(1074);
    t.bind<cursor_reset>(1010);
    t.bind<cursor_on>(1011);
    t.bind<cursor_off>(1012);
    t.bind<cursor_move>(1013);
    t.bind<cursor_shown>(1015);
}

} // namespace tolvan
