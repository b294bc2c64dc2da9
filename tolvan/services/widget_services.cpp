// Buttons (1061, 1065) and the modal message box (1071), all in the text plane.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "tolvan/device/sjis_font.h"

#include "tolvan/core/host_system.h"
#include "tolvan/services/modal.h"
#include "tolvan/services/services.h"

namespace tolvan {
namespace {

// A label of n bytes makes a button 8·n + 14 wide and 22 high: the menu's ten-byte labels
// fill its 95-pixel grid less one pixel.
constexpr int kButtonPadX = 7, kButtonHeight = 22, kLabelTop = 4;

int button_width(int64_t bytes) {
    return static_cast<int>(std::clamp<int64_t>(bytes, 0, 4096) * kCellWidth + 2 * kButtonPadX);
}

void text_size(Host &, ServiceBlock &b) {
    put_out(b, 2, button_width(arg(b, 1)));
    put_out(b, 3, kButtonHeight);
}

// 1 draws the button, 2 draws it pressed (inverted), 0 erases it.
void draw_label(Host &h, ServiceBlock &b) {
    const char *text = arg_text(b, 3);
    if (!text) return;
    const int64_t x = arg(b, 1), y = arg(b, 2);
    const int attribute = arg(b, 4);
    Rect r{x, y, x + button_width(std::strlen(text)) - 1, y + kButtonHeight - 1};
    Screen &s = h.screen();
    switch (attribute) {
    case 0: s.fill(r, kTextPlane, 0); break;
    case 2:
        s.fill(r, kTextPlane, kTextPlane);
        s.text(x + kButtonPadX, y + kLabelTop, text, kCellWidth, true);
        break;
    default:
        s.fill(r, kTextPlane, 0);
        s.frame(r, kTextPlane, true);
        s.text(x + kButtonPadX, y + kLabelTop, text);
        break;
    }
}

// The box: the title, a rule under it, the message; framed. It waits for the execute or the
// cancel key (the cursor following the pointer meanwhile) and puts back what it covered.
void message_box(Host &h, ServiceBlock &b) {
    const char *title = arg_text(b, 3), *message = arg_text(b, 4);
    const int64_t x = arg(b, 1), y = arg(b, 2);
    const int64_t cells = std::max(cells_of(title ? title : ""), cells_of(message ? message : ""));
    Rect box{x, y, x + cells * kCellWidth + 15, y + 2 * kCellHeight + 17};
    Screen &s = h.screen();
    Screen::Saved under = s.save(box, kTextPlane);
    s.fill(box, kTextPlane, 0);
    s.frame(box, kTextPlane, true);
    if (title) s.text(x + 8, y + 4, title);
    s.line(x, y + kCellHeight + 7, box.x1, y + kCellHeight + 7, kTextPlane, true);
    if (message) s.text(x + 8, y + kCellHeight + 11, message);

    wait_for_key(h);
    s.restore(under);
}

} // namespace

PointerReport wait_for_key(Host &h) {
    Screen &s = h.screen();
    if (h.source()) h.source()->waiting_for_key(h, true);
    PointerReport r;
    for (;;) {
        r = h.next_report();
        if (r.x != s.cursor.x || r.y != s.cursor.y) {
            s.cursor.x = r.x;
            s.cursor.y = r.y;
            ++s.generation;
        }
        if (r.key == KEY_EXECUTE || r.key == KEY_CANCEL) break;
    }
    if (h.source()) h.source()->waiting_for_key(h, false);
    return r;
}

void bind_widget_services(ServiceTable &t) {
    t.bind<text_size>(1061);
    t.bind<draw_label>(1065);
    t.bind<message_box>(1071);
}

} // namespace tolvan
