// The image services the module can issue through DLL_VexaCallBaseFunction, and what this
// host's engine does with them: the two-form services keep what their store form sent and
// answer it in their query form; 201 draws text; 300, 320 and 399 report the host's image
// set-up. Every other image service is traced and answers 0.
#include <algorithm>

#include "host.h"

namespace tolvan {
namespace {

constexpr int32_t kStoreForm = 0;
constexpr int kInfoWords = 31; // the record image service 399 fills

// ---- Two-form services ------------------------------------------------------------------------

struct TwoForm {
    int32_t code;
    ResultKind result;        // of the store form
    ServiceForm store, query; // the wrapper and words of each form
};

// Codes 4, 50 and 51 take two values; 4's second form stores, the others' query.
constexpr TwoForm kTwoForm[] = {
    {0, ResultKind::Value, {"Lib_vexaset0", "ii"}, {"Lib_vexaget0", "iw"}},
    {1, ResultKind::Value, {"Lib_vexaset1", "ii"}, {"Lib_vexaget1", "iw"}},
    {2, ResultKind::Value, {"Lib_vexaset2", "ii"}, {"Lib_vexaget2", "iw"}},
    {3, ResultKind::Value, {"Lib_vexaset3", "ii"}, {"Lib_vexaget3", "iw"}},
    {4, ResultKind::None, {"Lib_vexaset4", "iii"}, {"Lib_vexaalt4", "iii"}},
    {6, ResultKind::Value, {"Lib_vexaset6", "ii"}, {"Lib_vexaget6", "iw"}},
    {10, ResultKind::None, {"Lib_vexaset10", "ii"}, {"Lib_vexaget10", "iw"}},
    {20, ResultKind::None, {"Lib_vexaset20", "ii"}, {"Lib_vexaget20", "iw"}},
    {21, ResultKind::None, {"Lib_vexaset21", "ii"}, {"Lib_vexaget21", "iw"}},
    {22, ResultKind::Value, {"Lib_vexaset22", "ii"}, {"Lib_vexaget22", "iw"}},
    {23, ResultKind::Value, {"Lib_vexaset23", "ii"}, {"Lib_vexaget23", "iw"}},
    {50, ResultKind::Value, {"Lib_vexaset50", "iii"}, {"Lib_vexaget50", "iww"}},
    {51, ResultKind::Value, {"Lib_vexaset51", "iii"}, {"Lib_vexaget51", "iww"}},
    {98, ResultKind::None, {"Lib_vexaset98", "ii"}, {"Lib_vexaget98", "iw"}},
};

const TwoForm &two_form_row(int32_t code) {
    return *std::find_if(std::begin(kTwoForm), std::end(kTwoForm),
                         [code](const TwoForm &r) { return r.code == code; });
}

// Word 1 selects the form: 0 stores, anything else is the second form.
ServiceForm two_form(const ServiceBlock &b) {
    const TwoForm &row = two_form_row(arg(b, 0));
    return arg(b, 1) == kStoreForm ? row.store : row.query;
}

bool takes_two(int32_t code) { return code == 4 || code == 50 || code == 51; }

void keep_or_answer(Host &h, ServiceBlock &b) {
    const int32_t code = arg(b, 0);
    auto &kept = h.images.kept[code];
    if (arg(b, 1) == kStoreForm) {
        kept = {arg(b, 2), takes_two(code) ? arg(b, 3) : 0};
    } else if (code != 4) { // 4's second form is a store the host does not keep
        b.word[2] = kept[0];
        if (takes_two(code)) b.word[3] = kept[1];
    }
    answer(b, 0);
}

// ---- Variant services 311 and 312 -------------------------------------------------------------

// Word 2 selects the variant; the variants that read an answer find 0 in word 2.
ServiceForm variant_form(const ServiceBlock &b) {
    static constexpr ServiceForm k311[] = {{"Lib_vexa311v0", "iw"}, {"Lib_vexa311v1", "iw"},
                                           {"Lib_vexa311v2", "ii"}, {"Lib_vexa311v3", "ii"}};
    static constexpr ServiceForm k312[] = {{"Lib_vexa312v0", "iii"}, {"Lib_vexa312v1", "iw"},
                                           {"Lib_vexa312v2", "ii"}, {"Lib_vexa312v3", "ii"}};
    const bool first = arg(b, 0) == 311;
    const int32_t variant = arg(b, 2);
    if (variant < 0 || variant > 3) return {first ? "Lib_vexa311" : "Lib_vexa312", "ii"};
    return (first ? k311 : k312)[variant];
}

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
    const bool near_screen = x >= -4 * kScreenWidth && x <= kScreenWidth && y >= 0 &&
                             y <= kScreenHeight + kCellHeight;
    if (text && near_screen) h.screen.text(x, y - kCellHeight, text, kCellWidth, style == 4);
    answer(b, 0);
}

// Words 1..4: the image width and height, the gray and binary memories present.
void image_setup(Host &h, ServiceBlock &b) {
    b.word[1] = h.images.width();
    b.word[2] = h.images.height();
    b.word[3] = h.images.present_gray();
    b.word[4] = h.images.present_binary();
    answer(b, 0);
}

// Word 1: the host's version.
void engine_version(Host &h, ServiceBlock &b) {
    b.word[1] = h.options.host_version;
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
    info[1] = h.options.host_version;
    info[18] = h.images.width();
    info[19] = h.images.height();
    info[20] = static_cast<int32_t>(h.images.gray_mask());
    answer(b, 0);
}

std::vector<ServiceInfo> image_table() {
    using R = ResultKind;
    std::vector<ServiceInfo> t;
    for (auto &row : kTwoForm) {
        t.push_back({row.code, row.store.name, row.store.args, row.result, keep_or_answer,
                     two_form});
    }
    std::vector<ServiceInfo> rest = {
        {9, "Lib_vexa9", "", R::Value},
        {201, "Lib_vexa201", "iiiiiiit", R::Value, draw_text},
        {208, "Lib_vexa208", "iii", R::Value},
        {210, "Lib_vexa210", "iiii", R::Value},
        {211, "Lib_vexa211", "iiiiii", R::Value},
        {212, "Lib_vexa212", "iiiiii", R::Value},
        {213, "Lib_vexa213", "iiiiiiii", R::Value},
        {214, "Lib_vexa214", "iiiii", R::Value},
        {220, "Lib_vexa220", "iiiiii", R::Value},
        {221, "Lib_vexa221", "iiiiii", R::Value},
        {222, "Lib_vexa222", "i", R::Value},
        {223, "Lib_vexa223", "iiiii", R::Value},
        {230, "Lib_vexa230", "iiii", R::Value},
        {240, "Lib_vexa240", "iiiii", R::Value},
        {250, "Lib_vexa250", "iii", R::None},
        {251, "Lib_vexa251", "i", R::None},
        {252, "Lib_vexa252", "ii", R::Value},
        {300, "Lib_vexa300", "wwww", R::None, image_setup},
        {310, "Lib_vexa310", "iiiiii", R::Value},
        {311, "Lib_vexa311", "ii", R::Value, variant_answer, variant_form},
        {312, "Lib_vexa312", "ii", R::Value, variant_answer, variant_form},
        {320, "Lib_vexa320", "w", R::None, engine_version},
        {321, "Lib_vexa321", "i", R::None},
        {330, "Lib_vexa330", "i", R::None},
        {399, "Lib_vexa399", "a", R::None, fill_info},
    };
    t.insert(t.end(), rest.begin(), rest.end());
    return t;
}

}  // namespace

const ServiceTable &image_services() {
    static const ServiceTable table(image_table());
    return table;
}

}  // namespace tolvan
