// The lists of every service the module can issue: code, the name of its wrapper (or of the
// inline call), the kinds of words 1..n and the kind of result; for the services whose words
// depend on a selector word, the forms that tell them apart. The user services come from the
// module's host/user_services.def, the rows its wrappers are made from.
#include <algorithm>

#include "tolvan/core/service_table.h"

namespace tolvan {
namespace {

// Every user service the module can issue, from the module's own list of them.
constexpr ResultKind kResult_VALUE = ResultKind::Value, kResult_ADDRESS = ResultKind::Address,
                     kResult_NONE = ResultKind::None;

std::vector<ServiceInfo> user_table() {
    return {
#define USER_SERVICE(code, name, words, result, made) {code, #name, #words, kResult_##result},
#include "host/user_services.def"
#undef USER_SERVICE
    };
}

// ---- Image services: two-form services ---------------------------------------------------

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

// ---- Image services: the variants of 311 and 312 --------------------------------------------

// Word 2 selects the variant; the variants that read an answer find 0 in word 2.
ServiceForm variant_form(const ServiceBlock &b) {
    static constexpr ServiceForm k311[] = {{"Lib_vexa311v0", "iw"},
                                           {"Lib_vexa311v1", "iw"},
                                           {"Lib_vexa311v2", "ii"},
                                           {"Lib_vexa311v3", "ii"}};
    static constexpr ServiceForm k312[] = {{"Lib_vexa312v0", "iii"},
                                           {"Lib_vexa312v1", "iw"},
                                           {"Lib_vexa312v2", "ii"},
                                           {"Lib_vexa312v3", "ii"}};
    const bool first = arg(b, 0) == 311;
    const int32_t variant = arg(b, 2);
    if (variant < 0 || variant > 3) return {first ? "Lib_vexa311" : "Lib_vexa312", "ii"};
    return (first ? k311 : k312)[variant];
}

std::vector<ServiceInfo> image_table() {
    using R = ResultKind;
    std::vector<ServiceInfo> t;
    for (auto &row : kTwoForm) {
        t.push_back({row.code, row.store.name, row.store.args, row.result, nullptr, two_form});
    }
    std::vector<ServiceInfo> rest = {
        {9, "Lib_vexa9", "", R::Value},
        {201, "Lib_vexa201", "iiiiiiit", R::Value},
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
        {300, "Lib_vexa300", "wwww", R::None},
        {310, "Lib_vexa310", "iiiiii", R::Value},
        {311, "Lib_vexa311", "ii", R::Value, nullptr, variant_form},
        {312, "Lib_vexa312", "ii", R::Value, nullptr, variant_form},
        {320, "Lib_vexa320", "w", R::None},
        {321, "Lib_vexa321", "i", R::None},
        {330, "Lib_vexa330", "i", R::None},
        {399, "Lib_vexa399", "a", R::None},
    };
    t.insert(t.end(), rest.begin(), rest.end());
    return t;
}

} // namespace

bool is_two_form_service(int32_t code) {
    return std::any_of(std::begin(kTwoForm), std::end(kTwoForm),
                       [code](const TwoForm &r) { return r.code == code; });
}

bool stores_two_values(int32_t code) { return code == 4 || code == 50 || code == 51; }

ServiceTable image_service_list() { return ServiceTable(image_table()); }

ServiceTable user_service_list() { return ServiceTable(user_table()); }

} // namespace tolvan
