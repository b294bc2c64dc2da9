// The lists of every service the module can issue: code, the name of its wrapper (or of the
// inline call), the kinds of words 1..n and the kind of result; for the services whose words
// depend on a selector word, the forms that tell them apart. They come from the module's
// host/user_services.def and image/image_services.def, the rows its wrappers are made from.
#include <algorithm>
#include <cstring>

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
#define IMAGE_PAIR(code, store, store_words, query, query_words, result, made)                     \
    {code, kResult_##result, {#store, #store_words}, {#query, #query_words}},
#define IMAGE_SERVICE(code, name, words, result, made)
#include "image/image_services.def"
#undef IMAGE_PAIR
#undef IMAGE_SERVICE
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
    std::vector<ServiceInfo> t;
    for (auto &row : kTwoForm) {
        t.push_back({row.code, row.store.name, row.store.args, row.result, nullptr, two_form});
    }
    // A service with variants is traced by the variant its word 2 selects.
    constexpr ServiceForm (*kFormOf_OWN)(const ServiceBlock &) = nullptr;
    constexpr ServiceForm (*kFormOf_PLAIN)(const ServiceBlock &) = nullptr;
    constexpr ServiceForm (*kFormOf_VARIANTS)(const ServiceBlock &) = variant_form;
    std::vector<ServiceInfo> rest = {
#define IMAGE_PAIR(code, store, store_words, query, query_words, result, made)
#define IMAGE_SERVICE(code, name, words, result, made)                                             \
    {code, #name, #words, kResult_##result, nullptr, kFormOf_##made},
#include "image/image_services.def"
#undef IMAGE_PAIR
#undef IMAGE_SERVICE
    };
    t.insert(t.end(), rest.begin(), rest.end());
    return t;
}

} // namespace

bool is_two_form_service(int32_t code) {
    return std::any_of(std::begin(kTwoForm), std::end(kTwoForm),
                       [code](const TwoForm &r) { return r.code == code; });
}

// The store form sends the form and two values (4, 50 and 51).
bool stores_two_values(int32_t code) {
    return is_two_form_service(code) && std::strlen(two_form_row(code).store.args) == 3;
}

ServiceTable image_service_list() { return ServiceTable(image_table()); }

ServiceTable user_service_list() { return ServiceTable(user_table()); }

} // namespace tolvan
