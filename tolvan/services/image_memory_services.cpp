// The user services that reach the image memories: 302 / 303 the address of a memory,
// 315 / 316 the memory shown, 216 / 212 the channel.
#include "tolvan/core/host_system.h"
#include "tolvan/services/services.h"

namespace tolvan {

// ---- User services ---------------------------------------------------------------------------

namespace {

void gray_address(Host &h, ServiceBlock &b) {
    answer_address(b, h.images().hand_out_gray(arg(b, 1)));
}
void binary_address(Host &h, ServiceBlock &b) {
    answer_address(b, h.images().hand_out_binary(arg(b, 1)));
}

void show_gray(Host &h, ServiceBlock &b) {
    bool shown = h.images().show_gray(arg(b, 1));
    if (shown) h.images().compose(h.screen());
    answer(b, shown ? 0 : -1);
}

void show_binary(Host &h, ServiceBlock &b) {
    bool shown = h.images().show_binary(arg(b, 1));
    if (shown) h.images().compose(h.screen());
    answer(b, shown ? 0 : -1);
}

// The channels the shared area keeps a level pair for: 0..7, 10 and 11.
bool has_pair(int32_t channel) {
    return (channel >= 0 && channel <= 7) || channel == 10 || channel == 11;
}

void select_channel(Host &h, ServiceBlock &b) {
    int32_t channel = arg(b, 1);
    if (!has_pair(channel)) return answer(b, -1);
    h.images().channel = channel;
    answer(b, 0);
}

void channel_value(Host &h, ServiceBlock &b) {
    h.images().channel_values[h.images().channel] = arg(b, 1);
    answer(b, 0);
}

} // namespace

void bind_image_memory_services(ServiceTable &t) {
    t.bind<channel_value>(212);
    t.bind<select_channel>(216);
    t.bind<gray_address>(302);
    t.bind<binary_address>(303);
    t.bind<show_gray>(315);
    t.bind<show_binary>(316);
}

} // namespace tolvan
