// The host dialog: a small modal box that shows one line of text and a value and waits for
// the execute key (accept) or the cancel key (refuse).
//
//   1020 ()                                   a new handle, or -1 when 16 are open already
//   1030 (handle, text)                       the text, at most 40 bytes kept
//   1022 (handle, cells, digits, value, flags) the value field: `cells` wide (1..20), at most
//                                             `digits` digits (1..10, else '#' in every
//                                             cell); flags 0, the only form there is
//   1053 (handle, x, y, pad_x, pad_y)         top-left corner and inner margins (0..32 px)
//   1040 (handle)                             0 when the dialog can run, -2 before 1053
//   1051 (handle, record)                     shows it, waits for a key: the key (1 or 2);
//                                             record: key, value, pointer x, y, then zeros
//   1042 (handle)                             takes it off the screen, putting back what it
//                                             covered
//   1021 (handle)                             closes the handle (taking it down if shown)
//
// Every code answers -1 for a handle that is not open, and for arguments out of range.
#include <algorithm>
#include <string>

#include "tolvan/core/host_system.h"
#include "tolvan/device/sjis_font.h"
#include "tolvan/services/modal.h"
#include "tolvan/services/services.h"

namespace tolvan {
namespace {

constexpr int32_t kOk = 0, kBad = -1, kNotPlaced = -2;
constexpr size_t kTextMax = 40;
constexpr int kRecordWords = 10, kMaxCells = 20, kMaxDigits = 10, kMaxPad = 32;
constexpr int kLineGap = 4;

Dialog *find(Host &h, int32_t handle) {
    auto it = h.dialogs().open.find(handle);
    return it == h.dialogs().open.end() ? nullptr : &it->second;
}

// The value right-aligned in its field; '#' in every cell when it needs more digits.
std::string value_field(const Dialog &d) {
    std::string digits = std::to_string(d.value);
    size_t needed = digits.size() - (d.value < 0 ? 1 : 0);
    if (needed > size_t(d.max_digits)) digits.assign(size_t(d.field_cells), '#');
    if (digits.size() < size_t(d.field_cells))
        digits.insert(0, size_t(d.field_cells) - digits.size(), ' ');
    return digits;
}

Rect box_of(const Dialog &d) {
    int64_t cells = std::max(cells_of(d.text), cells_of(value_field(d)));
    int64_t w = cells * kCellWidth + 2 * d.pad_x + 2;
    int64_t h = 2 * kCellHeight + kLineGap + 2 * d.pad_y + 2;
    return {d.x, d.y, d.x + w - 1, d.y + h - 1};
}

void show(Screen &s, Dialog &d) {
    Rect box = box_of(d);
    d.under = s.save(box, kTextPlane);
    s.fill(box, kTextPlane, 0);
    s.frame(box, kTextPlane, true);
    int64_t left = box.x0 + 1 + d.pad_x, top = box.y0 + 1 + d.pad_y;
    s.text(left, top, d.text);
    s.text(left, top + kCellHeight + kLineGap, value_field(d));
    d.shown = true;
}

void take_down(Screen &s, Dialog &d) {
    if (!d.shown) return;
    s.restore(d.under);
    d.under = {};
    d.shown = false;
}

void open_dialog(Host &h, ServiceBlock &b) {
    DialogTable &t = h.dialogs();
    if (t.open.size() >= DialogTable::kMaxOpen || t.next_handle == INT32_MAX)
        return answer(b, kBad);
    int32_t handle = t.next_handle++;
    t.open.emplace(handle, Dialog{});
    answer(b, handle);
}

void close_dialog(Host &h, ServiceBlock &b) {
    Dialog *d = find(h, arg(b, 1));
    if (!d) return answer(b, kBad);
    take_down(h.screen(), *d);
    h.dialogs().open.erase(arg(b, 1));
    answer(b, kOk);
}

void set_text(Host &h, ServiceBlock &b) {
    Dialog *d = find(h, arg(b, 1));
    const char *text = arg_text(b, 2);
    if (!d || !text) return answer(b, kBad);
    d->text.assign(text, std::find(text, text + kTextMax, '\0'));
    answer(b, kOk);
}

void set_value(Host &h, ServiceBlock &b) {
    Dialog *d = find(h, arg(b, 1));
    int32_t cells = arg(b, 2), digits = arg(b, 3), flags = arg(b, 5);
    if (!d || cells < 1 || cells > kMaxCells || digits < 1 || digits > kMaxDigits || flags != 0)
        return answer(b, kBad);
    d->field_cells = cells;
    d->max_digits = digits;
    d->value = arg(b, 4);
    answer(b, kOk);
}

void place(Host &h, ServiceBlock &b) {
    Dialog *d = find(h, arg(b, 1));
    int32_t pad_x = arg(b, 4), pad_y = arg(b, 5);
    if (!d || pad_x < 0 || pad_x > kMaxPad || pad_y < 0 || pad_y > kMaxPad) return answer(b, kBad);
    d->x = arg(b, 2);
    d->y = arg(b, 3);
    d->pad_x = pad_x;
    d->pad_y = pad_y;
    d->placed = true;
    answer(b, kOk);
}

void ready(Host &h, ServiceBlock &b) {
    Dialog *d = find(h, arg(b, 1));
    answer(b, !d ? kBad : d->placed ? kOk : kNotPlaced);
}

void run(Host &h, ServiceBlock &b) {
    Dialog *d = find(h, arg(b, 1));
    if (!d || !d->placed) return answer(b, kBad);
    if (!d->shown) show(h.screen(), *d);
    PointerReport r = wait_for_key(h);
    if (auto *record = arg_ptr<int32_t>(b, 2)) {
        std::fill(record, record + kRecordWords, 0);
        record[0] = r.key;
        record[1] = d->value;
        record[2] = r.x;
        record[3] = r.y;
    }
    answer(b, r.key);
}

void dismiss(Host &h, ServiceBlock &b) {
    Dialog *d = find(h, arg(b, 1));
    if (!d) return answer(b, kBad);
    take_down(h.screen(), *d);
    answer(b, kOk);
}

} // namespace

void bind_dialog_services(ServiceTable &t) {
    t.bind<open_dialog>(1020);
    t.bind<close_dialog>(1021);
    t.bind<set_value>(1022);
    t.bind<set_text>(1030);
    t.bind<ready>(1040);
    t.bind<dismiss>(1042);
    t.bind<run>(1051);
    t.bind<place>(1053);
}

} // namespace tolvan
