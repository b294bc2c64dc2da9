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
#define IMAGE_VARIANT(code, variant, name, words)
#include "image/image_services.def"
#undef IMAGE_PAIR
#undef IMAGE_SERVICE
#undef IMAGE_VARIANT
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
    struct Variant {
        int32_t code, variant;
        ServiceForm form;
    };
    static constexpr Variant kVariants[] = {
#define IMAGE_PAIR(code, store, store_words, query, query_words, result, made)
#define IMAGE_SERVICE(code, name, words, result, made)
#define IMAGE_VARIANT(code, variant, name, words) {code, variant, {#name, #words}},
#include "image/image_services.def"
#undef IMAGE_PAIR
#undef IMAGE_SERVICE
#undef IMAGE_VARIANT
    };
    const int32_t code = arg(b, 0), variant = arg(b, 2);
    for (const Variant &v : kVariants)
        if (v.code == code && v.variant == variant) return v.form;
    return {code == 311 ? "Lib_vexa311" : "Lib_vexa312", "ii"};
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
#define IMAGE_VARIANT(code, variant, name, words)
#include "image/image_services.def"
#undef IMAGE_PAIR
#undef IMAGE_SERVICE
#undef IMAGE_VARIANT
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
