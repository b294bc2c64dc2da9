// The image services the module can issue through DLL_VexaCallBaseFunction, and what this
// host's engine does with them: the two-form services keep what their store form sent and
// answer it in their query form; 201 draws text; 300, 320 and 399 report the host's image
// set-up. Every other image service is traced and answers 0.
#include <algorithm>

#include "tolvan/core/host_system.h"
#include "tolvan/services/services.h"

namespace tolvan {
namespace {

constexpr int kInfoWords = 31; // the record image service 399 fills

// ---- Two-form services ------------------------------------------------------------------------

void keep_or_answer(Host &h, ServiceBlock &b) {
    const int32_t code = arg(b, 0);
    auto &kept = h.images().kept[code];
    if (arg(b, 1) == kStoreForm) {
        kept = {arg(b, 2), stores_two_values(code) ? arg(b, 3) : 0};
    } else if (code != 4) { // 4's second form is a store the host does not keep
        b.word[2] = kept[0];
        if (stores_two_values(code)) b.word[3] = kept[1];
    }
    answer(b, 0);
}

// ---- Variant services 311 and 312 -------------------------------------------------------------

void variant_answer(Host &, ServiceBlock &b) {
    const int32_t code = arg(b, 0), variant = arg(b, 2);
    if ((code == 311 && (variant == 0 || variant == 1)) || (code == 312 && variant == 1))
        b.word[2] = 0;
    answer(b, 0);
}

// ---- Text, and the host's image set-up ---------------------------------------------------------

// Words 1..8: 1, 16, style, value, 0, x, y, text. (x, y) is the text's bottom-left corner, so
// that a framed text sits inside its frame; style 4 draws the cells inverted.
void draw_text(Host &h, ServiceBlock &b) {
    const int32_t style = arg(b, 3), x = arg(b, 6), y = arg(b, 7);
    const char *text = arg_text(b, 8);
    const bool near_screen =
        x >= -4 * kScreenWidth && x <= kScreenWidth && y >= 0 && y <= kScreenHeight + kCellHeight;
    if (text && near_screen) h.screen().text(x, y - kCellHeight, text, kCellWidth, style == 4);
    answer(b, 0);
}

// Words 1..4: the image width and height, the gray and binary memories present.
void image_setup(Host &h, ServiceBlock &b) {
    b.word[1] = h.images().width();
    b.word[2] = h.images().height();
    b.word[3] = h.images().present_gray();
    b.word[4] = h.images().present_binary();
    answer(b, 0);
}

// Word 1: the host's version.
void engine_version(Host &h, ServiceBlock &b) {
    b.word[1] = h.options().host_version;
    answer(b, 0);
}

// The information record: word 0 its length in words, word 1 the host's version, words 18
// and 19 the image width and height, word 20 the present gray memories (bit n for memory n).
void fill_info(Host &h, ServiceBlock &b) {
    auto *info = arg_ptr<int32_t>(b, 1);
    answer(b, 0);
    if (!info) return h.report("image service 399 was given no record to fill");
    std::fill(info, info + kInfoWords, 0);
    info[0] = kInfoWords;
    info[1] = h.options().host_version;
    info[18] = h.images().width();
    info[19] = h.images().height();
    info[20] = static_cast<int32_t>(h.images().gray_mask());
    answer(b, 0);
}

} // namespace

void bind_image_services(ServiceTable &t) {
    for (const ServiceInfo &s : std::vector<ServiceInfo>(t.all()))
        if (is_two_form_service(s.code)) t.bind<keep_or_answer>(s.code);
    t.bind<draw_text>(201);
    t.bind<image_setup>(300);
    t.bind<variant_answer>(311);
    t.bind<variant_answer>(312);
    t.bind<engine_version>(320);
    t.bind<fill_info>(399);
}

} // namespace tolvan
