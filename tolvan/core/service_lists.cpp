// The lists of every service the module can issue: code, the name of its wrapper (or of the
// inline call), the kinds of words 1..n and the kind of result; for the services whose words
// depend on a selector word, the forms that tell them apart.
#include <algorithm>

#include "tolvan/core/service_table.h"

namespace tolvan {
namespace {

// Every user service the module can issue: code, the name of its wrapper (or of the inline
// call), the kinds of words 1..n and the kind of result.
std::vector<ServiceInfo> user_table() {
    return {
        {0, "Lib_user0", "i", ResultKind::None},
        {1, "Lib_language", "", ResultKind::Value},
        {2, "Lib_sharedarea", "", ResultKind::Address},
        {3, "Lib_user3", "", ResultKind::Value},
        {150, "Lib_user150", "", ResultKind::None},
        {151, "Lib_user151", "", ResultKind::None},
        {152, "Lib_user152", "", ResultKind::None},
        {153, "Lib_user153", "i", ResultKind::None},
        {154, "Lib_user154", "i", ResultKind::None},
        {155, "Lib_user155", "i", ResultKind::Value},
        {156, "Lib_user156", "i", ResultKind::Value},
        {157, "Lib_hostversion", "", ResultKind::Value},
        {200, "Lib_user200", "i", ResultKind::Value},
        {201, "Lib_user201", "iiii", ResultKind::Value},
        {202, "Lib_user202", "ii", ResultKind::Value},
        {203, "Lib_user203", "i", ResultKind::Value},
        {204, "Lib_user204", "i", ResultKind::Value},
        {205, "Lib_user205", "i", ResultKind::None},
        {207, "Lib_user207", "i", ResultKind::None},
        {210, "Lib_user210", "iiii", ResultKind::Value},
        {211, "Lib_user211", "i", ResultKind::None},
        {212, "user212", "i", ResultKind::Value},
        {213, "Lib_user213", "", ResultKind::None},
        {214, "Lib_user214", "iiii", ResultKind::Value},
        {215, "Lib_user215", "ii", ResultKind::Value},
        {216, "Lib_user216", "i", ResultKind::Value},
        {302, "Lib_graymemaddr", "i", ResultKind::Address},
        {303, "Lib_binmemaddr", "i", ResultKind::Address},
        {305, "Lib_user305", "", ResultKind::Value},
        {306, "Lib_user306", "i", ResultKind::Value},
        {307, "Lib_user307", "", ResultKind::Value},
        {308, "Lib_user308", "i", ResultKind::Value},
        {312, "Lib_user312", "", ResultKind::Value},
        {313, "Lib_user313", "", ResultKind::Value},
        {314, "Lib_user314", "i", ResultKind::Value},
        {315, "Lib_user315", "i", ResultKind::Value},
        {316, "Lib_user316", "i", ResultKind::Value},
        {317, "Lib_user317", "", ResultKind::Value},
        {318, "Lib_user318", "", ResultKind::Value},
        {320, "Lib_memalloc", "i", ResultKind::Address},
        {321, "Lib_memfree", "a", ResultKind::None},
        {322, "Lib_memalloc2", "i", ResultKind::Address},
        {323, "Lib_memfree2", "a", ResultKind::None},
        {324, "Lib_user324", "", ResultKind::Value},
        {325, "Lib_user325", "", ResultKind::Value},
        {326, "user326", "", ResultKind::Value},
        {327, "user327", "", ResultKind::Value},
        {328, "Lib_user328", "", ResultKind::Value},
        {352, "Lib_plotdot", "iii", ResultKind::Value},
        {354, "Lib_line", "iiiii", ResultKind::Value},
        {356, "Lib_user356", "iiiii", ResultKind::Value},
        {358, "Lib_user358", "iiiiiii", ResultKind::Value},
        {359, "Lib_fillrect", "iiiiii", ResultKind::Value},
        {361, "Lib_saverect", "iiiiia", ResultKind::Value},
        {363, "Lib_user363", "iiiii", ResultKind::Value},
        {365, "Lib_restorerect", "a", ResultKind::Value},
        {366, "Lib_user366", "iiiii", ResultKind::Value},
        {367, "Lib_user367", "i", ResultKind::None},
        {400, "Lib_user400", "i", ResultKind::Value},
        {401, "Lib_user401", "", ResultKind::Value},
        {402, "Lib_user402", "iiiiit", ResultKind::Value},
        {403, "Lib_puttext", "iit", ResultKind::Value},
        {405, "Lib_user405", "iii", ResultKind::Value},
        {406, "Lib_user406", "iii", ResultKind::Value},
        {407, "Lib_user407", "iii", ResultKind::Value},
        {412, "Lib_user412", "i", ResultKind::None},
        {454, "Lib_user454", "i", ResultKind::Value},
        {455, "Lib_user455", "i", ResultKind::Value},
        {550, "Lib_user550", "i", ResultKind::None},
        {551, "Lib_user551", "", ResultKind::Value},
        {552, "Lib_user552", "i", ResultKind::None},
        {553, "Lib_user553", "", ResultKind::Value},
        {560, "Lib_user560", "", ResultKind::Value},
        {561, "Lib_user561", "", ResultKind::Value},
        {562, "Lib_user562", "", ResultKind::Value},
        {563, "Lib_putchar", "c", ResultKind::Value},
        {564, "Lib_user564", "i", ResultKind::Value},
        {565, "Lib_user565", "i", ResultKind::Value},
        {566, "Lib_user566", "ic", ResultKind::Value},
        {567, "Lib_user567", "i", ResultKind::Value},
        {597, "Lib_user597", "", ResultKind::Value},
        {598, "Lib_user598", "", ResultKind::Value},
        {800, "Lib_user800", "", ResultKind::None},
        {801, "Lib_user801", "", ResultKind::Value},
        {802, "Lib_user802", "ii", ResultKind::None},
        {803, "Lib_user803", "i", ResultKind::Value},
        {804, "Lib_user804", "i", ResultKind::None},
        {805, "Lib_user805", "", ResultKind::None},
        {806, "Lib_user806", "", ResultKind::None},
        {807, "Lib_tickcount", "", ResultKind::Value},
        {808, "Lib_user808", "ii", ResultKind::None},
        {809, "Lib_user809", "i", ResultKind::None},
        {1000, "Lib_user1000", "", ResultKind::None},
        {1001, "Lib_user1001", "i", ResultKind::None},
        {1002, "Lib_user1002", "", ResultKind::None},
        {1003, "Lib_user1003", "", ResultKind::None},
        {1004, "Lib_user1004", "", ResultKind::None},
        {1005, "Lib_user1005", "ii", ResultKind::Value},
        {1006, "Lib_pointer", "oo", ResultKind::Value},
        {1007, "Lib_user1007", "ii", ResultKind::Value},
        {1010, "Lib_user1010", "", ResultKind::None},
        {1011, "Lib_cursoron", "ii", ResultKind::None},
        {1012, "Lib_cursoroff", "", ResultKind::None},
        {1013, "Lib_cursormove", "ii", ResultKind::None},
        {1014, "Lib_user1014", "i", ResultKind::None},
        {1015, "Lib_cursorshown", "", ResultKind::Value},
        {1016, "Lib_user1016", "ii", ResultKind::None},
        {1017, "Lib_user1017", "ii", ResultKind::None},
        {1018, "Lib_user1018", "i", ResultKind::None},
        {1020, "Lib_user1020", "", ResultKind::Value},
        {1021, "Lib_user1021", "i", ResultKind::Value},
        {1022, "Lib_user1022", "iiiii", ResultKind::Value},
        {1023, "Lib_user1023", "iiiii", ResultKind::Value},
        {1024, "Lib_user1024", "iiiiii", ResultKind::Value},
        {1025, "Lib_user1025", "iiiiiiii", ResultKind::Value},
        {1026, "Lib_user1026", "iiiiiii", ResultKind::Value},
        {1027, "Lib_user1027", "iiiiiiii", ResultKind::Value},
        {1028, "Lib_user1028", "iiiiiiiii", ResultKind::Value},
        {1029, "Lib_user1029", "iiiiiiii", ResultKind::Value},
        {1030, "Lib_user1030", "it", ResultKind::Value},
        {1031, "Lib_user1031", "iiiiiiiiiii", ResultKind::Value},
        {1032, "Lib_user1032", "iiiiiiiiiiiii", ResultKind::Value},
        {1033, "Lib_user1033", "iiiiiiiiii", ResultKind::Value},
        {1034, "Lib_user1034", "iiiiiiiiiiii", ResultKind::Value},
        {1040, "Lib_user1040", "i", ResultKind::Value},
        {1041, "Lib_user1041", "i", ResultKind::Value},
        {1042, "Lib_user1042", "i", ResultKind::Value},
        {1043, "Lib_user1043", "i", ResultKind::Value},
        {1050, "Lib_user1050", "i", ResultKind::Value},
        {1051, "Lib_user1051", "ia", ResultKind::Value},
        {1052, "Lib_user1052", "iiii", ResultKind::None},
        {1053, "Lib_user1053", "iiiii", ResultKind::Value},
        {1060, "Lib_user1060", "ii", ResultKind::None},
        {1061, "Lib_textsize", "ioo", ResultKind::None},
        {1062, "Lib_user1062", "i", ResultKind::Value},
        {1063, "Lib_user1063", "i", ResultKind::Value},
        {1064, "Lib_user1064", "", ResultKind::Value},
        {1065, "Lib_drawlabel", "iiti", ResultKind::None},
        {1066, "Lib_user1066", "iiiii", ResultKind::Value},
        {1067, "Lib_user1067", "ii", ResultKind::Value},
        {1068, "Lib_user1068", "i", ResultKind::Value},
        {1069, "Lib_user1069", "", ResultKind::None},
        {1070, "Lib_user1070", "", ResultKind::None},
        {1071, "Lib_msgbox", "iitt", ResultKind::None},
        {1072, "Lib_user1072", "iiiii", ResultKind::Value},
        {1073, "Lib_user1073", "iiii", ResultKind::Value},
        {1074, "Lib_pointerpos", "oo", ResultKind::None},
        {1075, "Lib_user1075", "iiii", ResultKind::None},
        {1076, "Lib_user1076", "iiii", ResultKind::None},
        {1077, "Lib_user1077", "i", ResultKind::None},
        {1078, "Lib_user1078", "iii", ResultKind::None},
        {1079, "Lib_user1079", "iiii", ResultKind::None},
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
