// The case tables below are laid out by hand, one case a line.
// clang-format off
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "host/host.h"
#include "host/service_call.h"
#include "tolvan/services/services.h"
#include "tolvan/seam/test_host.h"
#include "tolvan/core/service_table.h"

// Checks the user-service wrappers from both ends: the words each one sends and what it makes of
// the host's word 0. A table pairs each wrapper's call with its code, words and kind of result,
// and one routine runs every row against a new host that answers that row's code with a chosen
// word. Two tests share the routine with different answers; the later ones take wrappers that do
// more than pass words along, such as cutting a text or restoring the cursor. Plain wrappers get
// their rows from the library's own service list, so one added there is covered without a new row
// here.
TEST(Wrappers, Smoke) {
    tolvan::TestHost host;
    EXPECT_EQ(Lib_user317(), 512);
}

namespace {

// What a wrapper gives back: nothing, word 0 as an int, its low 8 bits, or an address.
enum class Result { None, Value, Low8, Address };

// The last member defaults to an empty list, meaning that the wrapper issues its own code and
// nothing else. Only Lib_user153 fills it in, because it asks for the cursor's state around its
// own call.
struct WrapperRow {
    const char *name;
    int32_t code;
    std::vector<HostWord> words;         // words 1..n the wrapper must send
    Result result;
    std::function<HostWord()> call;      // calls the wrapper; its result as a word (0 if none)
    std::vector<int32_t> codes = {};     // every code issued, when not just `code`
};

// Used both for expected address words and, through ADDRESS, for returned pointers, so the two
// sides of a comparison go through the same conversion.
HostWord word_of(const void *p) { return static_cast<HostWord>(reinterpret_cast<intptr_t>(p)); }
// The step through unsigned char matters where char is signed: '\377' is then -1 and would widen
// to -1, while the expected word is 255.
HostWord word_of_char(char c) { return static_cast<HostWord>(static_cast<unsigned char>(c)); }

// A word 0 no two codes share, negative for odd codes, wider than 16 bits.
int32_t answer_for(int32_t code) { return (code % 2 ? -1 : 1) * (code * 1000 + 77); }

// Argument k of a plain wrapper: differs by position and code, alternating in sign.
constexpr int32_t arg_for(int32_t code, int k) { return (k % 2 ? -1 : 1) * (code * 100 + k * 7); }

// Must give the same values in the same order as ARGS_n gives the call. For code 300 and two words
// that is -30007, then 30014. With n = 0 the list is empty.
std::vector<HostWord> plain_words(int32_t code, int n) {
    std::vector<HostWord> words;
    for (int k = 1; k <= n; ++k) words.push_back(arg_for(code, k));
    return words;
}

// The caller's variables whose addresses the wrappers pass on.
int32_t out_x, out_y;
char page[] = "page";
// Writable because Lib_user1030 cuts its text in place. At 11 characters it is below the 40-byte
// limit, so that row leaves it as it is.
char dialog[] = "dialog text";
const char title[] = "title", message[] = "message";
char host_marker; // a distinctive address for address results

// Each makes the row's result kind and a call that checks the wrapper's return type.
#define VALUE(expr) Result::Value, [] {                          \
    static_assert(std::is_same_v<decltype(expr), int32_t>);      \
    return static_cast<HostWord>(expr); }
// The wrapper still returns an int32_t, so the type check is the same as for VALUE; the separate
// kind only tells expected_result to keep the low 8 bits.
#define LOW8(expr) Result::Low8, [] {                            \
    static_assert(std::is_same_v<decltype(expr), int32_t>);      \
    return static_cast<HostWord>(expr); }
// The exact type void * is required, and the pointer is turned back into a word so that it can be
// compared with word 0 at full width.
#define ADDRESS(expr) Result::Address, [] {                      \
    static_assert(std::is_same_v<decltype(expr), void *>);       \
    return word_of(expr); }
// A wrapper that starts returning a value stops this from compiling. The expression inside
// decltype is not evaluated, so the wrapper runs once; the 0 returned is what expected_result
// gives for None.
#define NONE(expr) Result::None, [] {                            \
    static_assert(std::is_void_v<decltype(expr)>);               \
    expr;                                                        \
    return HostWord{0}; }

// Arguments 1..n of a plain wrapper, as a call's argument list.
#define ARGS_0(c)
// Each list extends the one before it, which keeps the arguments in ascending position:
// ARGS_2(300) becomes arg_for(300, 1), arg_for(300, 2), the same pair plain_words(300, 2) builds.
#define ARGS_1(c) arg_for(c, 1)
#define ARGS_2(c) ARGS_1(c), arg_for(c, 2)
#define ARGS_3(c) ARGS_2(c), arg_for(c, 3)
#define ARGS_4(c) ARGS_3(c), arg_for(c, 4)
#define ARGS_5(c) ARGS_4(c), arg_for(c, 5)
#define ARGS_6(c) ARGS_5(c), arg_for(c, 6)
#define ARGS_7(c) ARGS_6(c), arg_for(c, 7)
#define ARGS_8(c) ARGS_7(c), arg_for(c, 8)
#define ARGS_9(c) ARGS_8(c), arg_for(c, 9)
#define ARGS_10(c) ARGS_9(c), arg_for(c, 10)
#define ARGS_11(c) ARGS_10(c), arg_for(c, 11)
#define ARGS_12(c) ARGS_11(c), arg_for(c, 12)
// The longest list. A plain service with more words than this needs another ARGS_ macro, or its
// row will not compile.
#define ARGS_13(c) ARGS_12(c), arg_for(c, 13)
// ROW_PLAIN joins the result named in the service list to KIND_, so a plain wrapper can be a VALUE
// or a NONE; any other name there fails to compile until it gets a line here.
#define KIND_VALUE VALUE
#define KIND_NONE NONE

// Rows written by hand cover wrappers that reorder, add or change words: Lib_user358a(-1, 2, 3)
// sends its 3 twice and then 0, 0, 1, and Lib_user367 sends -1 for 0. The listed services follow.
// They pass through ROW_OF so that ZK_INTS_ is replaced by its number before ROW_PLAIN joins it to
// ARGS_; joined directly, the macro's name would be pasted instead. Services marked OWN or INLINE
// expand to nothing, so they need a row by hand.
const std::vector<WrapperRow> &wrapper_rows() {
    static const std::vector<WrapperRow> rows = {
        {"Lib_language", 1, {}, VALUE(Lib_language())},
        {"Lib_sharedarea", 2, {}, ADDRESS(Lib_sharedarea())},
        {"Lib_user153", 153, {-8}, NONE(Lib_user153(-8)), {1015, 153, 1015}},
        {"Lib_hostversion", 157, {}, VALUE(Lib_hostversion())},
        {"Lib_user200", 200, {224}, VALUE(Lib_user200(224))},
        {"Lib_user211", 211, {-32}, NONE(Lib_user211(-32))},
        {"Lib_user216", 216, {-216}, VALUE(Lib_user216(-216))},
        {"Lib_graymemaddr", 302, {15}, ADDRESS(Lib_graymemaddr(15))},
        {"Lib_binmemaddr", 303, {-3}, ADDRESS(Lib_binmemaddr(-3))},
        {"Lib_user315", 315, {7}, VALUE(Lib_user315(7))},
        {"Lib_user316", 316, {-7}, VALUE(Lib_user316(-7))},
        {"Lib_user317", 317, {}, VALUE(Lib_user317())},
        {"Lib_user318", 318, {}, VALUE(Lib_user318())},
        {"Lib_memalloc", 320, {70000}, ADDRESS(Lib_memalloc(70000))},
        {"Lib_memfree", 321, {word_of(page)}, NONE(Lib_memfree(page))},
        {"Lib_memalloc2", 322, {-1}, ADDRESS(Lib_memalloc2(-1))},
        {"Lib_memfree2", 323, {word_of(dialog)}, NONE(Lib_memfree2(dialog))},
        {"Lib_plotdot", 352, {-1, 2, 3}, VALUE(Lib_plotdot(-1, 2, 3))},
        {"Lib_line", 354, {1, -2, 3, -4, 5}, VALUE(Lib_line(1, -2, 3, -4, 5))},
        {"Lib_lineset", 354, {1, -2, 3, -4, -1}, VALUE(Lib_lineset(1, -2, 3, -4))},
        {"Lib_lineclear", 354, {1, -2, 3, -4, 0}, VALUE(Lib_lineclear(1, -2, 3, -4))},
        {"Lib_user356", 356, {1, 2, 3, 4, -1}, VALUE(Lib_user356(1, 2, 3, 4, -1))},
        {"Lib_fillrect", 359, {1, 2, 3, 4, 192, -5}, VALUE(Lib_fillrect(1, 2, 3, 4, 192, -5))},
        {"Lib_saverect", 361, {1, 2, 3, 4, 128, word_of(page)},
         VALUE(Lib_saverect(1, 2, 3, 4, 128, page))},
        {"Lib_restorerect", 365, {word_of(page)}, VALUE(Lib_restorerect(page))},
        {"Lib_user366", 366, {5, 6, 7, 8, -1}, VALUE(Lib_user366(5, 6, 7, 8, -1))},
        // The last word of 402 is a text address: 0 here, which the host shows as no text.
        {"Lib_user402", 402, {-1, 2, 3, 4, 5, 0}, VALUE(Lib_user402(-1, 2, 3, 4, 5, 0))},
        {"Lib_puttext", 403, {11, -12, word_of(message)}, VALUE(Lib_puttext(11, -12, message))},
        {"Lib_user454", 454, {-1}, VALUE(Lib_user454(-1))},
        {"Lib_user455", 455, {-1}, VALUE(Lib_user455(-1))},
        {"Lib_user560", 560, {}, VALUE(Lib_user560())},
        {"Lib_user561", 561, {}, VALUE(Lib_user561())},
        {"Lib_putchar", 563, {'A'}, VALUE(Lib_putchar('A'))},
        {"Lib_user567", 567, {-567}, LOW8(Lib_user567(-567))},
        {"Lib_tickcount", 807, {}, VALUE(Lib_tickcount())},
        {"Lib_pointer", 1006, {word_of(&out_x), word_of(&out_y)},
         VALUE(Lib_pointer(&out_x, &out_y))},
        {"Lib_user1010", 1010, {}, NONE(Lib_user1010())},
        {"Lib_cursoron", 1011, {-11, 12}, NONE(Lib_cursoron(-11, 12))},
        {"Lib_cursoroff", 1012, {}, NONE(Lib_cursoroff())},
        {"Lib_cursormove", 1013, {13, -14}, NONE(Lib_cursormove(13, -14))},
        {"Lib_cursorshown", 1015, {}, VALUE(Lib_cursorshown())},
        {"Lib_pointerpos", 1074, {word_of(&out_x), word_of(&out_y)},
         NONE(Lib_pointerpos(&out_x, &out_y))},
        {"Lib_user1020", 1020, {}, VALUE(Lib_user1020())},
        {"Lib_user1021", 1021, {21}, VALUE(Lib_user1021(21))},
        {"Lib_user1022", 1022, {22, 9, 9, -4, 0}, VALUE(Lib_user1022(22, 9, 9, -4, 0))},
        {"Lib_user1030", 1030, {30, word_of(dialog)}, VALUE(Lib_user1030(30, dialog))},
        {"Lib_user1040", 1040, {40}, VALUE(Lib_user1040(40))},
        {"Lib_user1042", 1042, {42}, VALUE(Lib_user1042(42))},
        {"Lib_user1051", 1051, {51, word_of(page)}, VALUE(Lib_user1051(51, page))},
        {"Lib_user1053", 1053, {53, 6, -7, 5, 5}, VALUE(Lib_user1053(53, 6, -7, 5, 5))},
        {"Lib_textsize", 1061, {-9, word_of(&out_x), word_of(&out_y)},
         NONE(Lib_textsize(-9, &out_x, &out_y))},
        {"Lib_drawlabel", 1065, {-3, 4, word_of(title), 2}, NONE(Lib_drawlabel(-3, 4, title, 2))},
        {"Lib_msgbox", 1071, {70, -200, word_of(title), word_of(message)},
         NONE(Lib_msgbox(70, -200, title, message))},
        // Wrappers whose words differ from their parameters.
        {"Lib_user202", 202, {-2, 0}, VALUE(Lib_user202(-2))},
        {"Lib_user202swap", 202, {-2, 3}, VALUE(Lib_user202swap(3, -2))},
        {"Lib_user358", 358, {1, 2, 3, 4, 5, 6, -7}, VALUE(Lib_user358(1, 2, 3, 4, 5, 6, -7))},
        {"Lib_user358a", 358, {-1, 2, 3, 3, 0, 0, 1}, VALUE(Lib_user358a(-1, 2, 3))},
        {"Lib_user358b", 358, {-1, 2, 3, 3, 0, 0, 0}, VALUE(Lib_user358b(-1, 2, 3))},
        {"Lib_user367(5)", 367, {5}, NONE(Lib_user367(5))},
        {"Lib_user367(0)", 367, {-1}, NONE(Lib_user367(0))},
        {"Lib_user367(-1)", 367, {-1}, NONE(Lib_user367(-1))},
        {"Lib_user566", 566, {-5, 0xE9}, LOW8(Lib_user566(-5, '\351'))},
        {"Lib_user1001", 1001, {-2}, NONE(Lib_user1001(1, -2))},
// The plain wrappers, from the same list the library makes them from.
#define ROW_PLAIN(code, name, n, r) {#name, code, plain_words(code, n), KIND_##r(name(ARGS_##n(code)))},
#define ROW_OWN(code, name, n, r)
#define ROW_INLINE(code, name, n, r)
#define ROW_OF(made, code, name, n, r) ROW_##made(code, name, n, r)
#define USER_SERVICE(code, name, words, r, made) ROW_OF(made, code, name, ZK_INTS_##words, r)
#include "host/user_services.def"
#undef USER_SERVICE
    };
    return rows;
}

// What the wrapper must hand back when the host leaves `word0` in word 0.
HostWord expected_result(Result kind, HostWord word0) {
    switch (kind) {
    case Result::None: return 0;
    // Masking gives 0 to 255 even for a negative word: code 567 is answered with -567077, whose
    // low byte is 219.
    case Result::Low8: return static_cast<int32_t>(word0) & 0xFF;
    // Narrowing to 32 bits and widening again keeps the sign, which is how an int32_t result
    // arrives from row.call().
    case Result::Value: return static_cast<int32_t>(word0);
    // The whole word, since cutting an address to 32 bits would lose its upper half on a 64-bit
    // build.
    case Result::Address: return word0;
    }
    return 0;
}

// The host's own table, written apart from the wrappers, must agree on the kind of result.
bool host_agrees(const WrapperRow &row) {
    const tolvan::ServiceInfo *info = tolvan::host_services().user->find(row.code);
    // A code the host's table lacks counts as disagreement, so the row fails with its message and
    // no null pointer is followed.
    if (!info) return false;
    switch (row.result) {
    case Result::None: return info->result == tolvan::ResultKind::None;
    case Result::Address: return info->result == tolvan::ResultKind::Address;
    // Low8 falls here together with Value: the host hands over a plain word, and keeping 8 bits of
    // it is the wrapper's part.
    default: return info->result == tolvan::ResultKind::Value;
    }
}

// Runs every row against a host that answers its code with `word0_for(row)`.
void check_every_wrapper(const std::function<HostWord(const WrapperRow &)> &word0_for) {
    for (const WrapperRow &row : wrapper_rows()) {
        SCOPED_TRACE(row.name);
        // A new host for each row, so that its call list holds this row's calls alone and no
        // answer is left over from another.
        tolvan::TestHost host;
        const HostWord word0 = word0_for(row);
        // Only the row's own code is answered. The 1015 calls around Lib_user153 are left to the
        // host itself, which must report the same state twice for that row's codes to match.
        host.answer(row.code, [word0](ServiceBlock &b) { b.word[0] = word0; });

        const HostWord result = row.call();

        std::vector<int32_t> codes = row.codes.empty() ? std::vector<int32_t>{row.code} : row.codes;
        // Has to stop the routine on failure, because front() below needs at least one recorded
        // call. The rows after a failing one are then not run.
        ASSERT_EQ(host.codes(), codes);
        const auto sent = host.calls_of(row.code);
        // Compares the complete list, so an extra or missing word fails as well as a wrong one.
        EXPECT_EQ(sent.front().words, row.words);
        EXPECT_EQ(result, expected_result(row.result, word0));
        EXPECT_TRUE(host_agrees(row)) << "the host's table gives another kind of result";
    }
}

}  // namespace

// Answers differ from code to code, so a wrapper cannot pass on another service's result: 317 gets
// -317077 and 318 gets 318077. Address rows get the address of a real object, which on a 64-bit
// build can also reveal a result cut to 32 bits.
TEST(Wrappers, EachSendsItsCodeAndWordsAndReturnsWordZero) {
    check_every_wrapper([](const WrapperRow &row) {
        return row.result == Result::Address ? word_of(&host_marker)
                                             : HostWord{answer_for(row.code)};
    });
}

// A host without the code answers SERVICE_UNSUPPORTED; the wrapper passes it on unchecked.
TEST(Wrappers, PassUnsupportedBackUnchanged) {
    // Unchecked does not mean unconverted: a Value wrapper returns -9999999, while a Low8 wrapper
    // still keeps the low byte and returns 129.
    check_every_wrapper([](const WrapperRow &) { return HostWord{-9999999}; });
}

// The lengths lie on both sides of the limit: 40 is the longest text left alone and 41 the
// shortest one cut.
TEST(Wrappers, DialogTextIsCutToFortyBytesInPlace) {
    struct Case {
        size_t length, expected;
    };
    const Case cases[] = {{0, 0}, {39, 39}, {40, 40}, {41, 40}, {60, 40}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.length);
        tolvan::TestHost host;
        // Room for the longest case, 60 characters and its terminator. The whole buffer is filled
        // first, so bytes after the terminator are known too.
        char text[64];
        std::memset(text, 'k', sizeof text);
        text[c.length] = '\0';
        Lib_user1030(7, text);
        EXPECT_EQ(std::strlen(text), c.expected);
        if (c.length > 40) { // only byte 40 is written
            // With length 41, byte 41 is the text's old terminator; with 60 it is still a 'k'.
            // Either would differ if the cut cleared more than one byte.
            EXPECT_EQ(text[41], c.length > 41 ? 'k' : '\0');
        }
        const auto sent = host.calls_of(1030);
        ASSERT_EQ(sent.size(), 1u);
        // The host is given the caller's own buffer, not a shortened copy.
        EXPECT_EQ(sent[0].words[1], word_of(text));
        EXPECT_EQ(tolvan::texts_of(sent[0]), std::vector<std::string>{std::string(c.expected, 'k')});
    }
}

// The wrapper compares the two answers to 1015 and acts only if they differ: shown before and
// hidden after gives 1011, any other difference gives 1012. The comparison is of the raw words, so
// 2 then 0 still brings a 1012 although both mean hidden.
TEST(Wrappers, Service153PutsTheCursorVisibilityBack) {
    struct Case {
        int32_t before, after;
        std::vector<int32_t> codes;
    };
    const Case cases[] = {
        {0, 0, {1015, 153, 1015}},
        {1, 1, {1015, 153, 1015}},
        {1, 0, {1015, 153, 1015, 1011}},
        {0, 1, {1015, 153, 1015, 1012}},
        {2, 0, {1015, 153, 1015, 1012}}, // anything but 1 counts as hidden
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " -> " << c.after);
        tolvan::TestHost host;
        int asked = 0;
        // The first question gets the state before the service and later ones the state after it,
        // which plays a service that changes the cursor by itself.
        host.answer(1015, [&](ServiceBlock &b) { b.word[0] = asked++ == 0 ? c.before : c.after; });
        Lib_user153(4);
        EXPECT_EQ(host.codes(), c.codes);
        // Runs only for the case that shows the cursor again; the others have no 1011 call to look
        // at.
        for (const auto &on : host.calls_of(1011)) EXPECT_EQ(on.words, (std::vector<HostWord>{0, 0}));
    }
}

// From '\200' on, a signed char is negative, so plain widening would send -128 where 128 is
// expected. The '\0' case checks that a zero character still goes out as a word.
TEST(Wrappers, CharactersGoOutZeroExtended) {
    const char characters[] = {'\0', 'A', '\177', '\200', '\201', '\237', '\340', '\377'};
    for (char c : characters) {
        SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(c)));
        tolvan::TestHost host;
        Lib_putchar(c);
        Lib_user566(1, c);
        EXPECT_EQ(host.calls_of(563).front().words, std::vector<HostWord>{word_of_char(c)});
        EXPECT_EQ(host.calls_of(566).front().words, (std::vector<HostWord>{1, word_of_char(c)}));
    }
}

TEST(Wrappers, LowEightBitsOfWordZero) {
    struct Case {
        int32_t word0, expected;
    };
    // 256 must become 0 and not stay 256; -1 must give 255, and 0x12345680 must give 128 rather
    // than -128, so the byte is never taken as signed.
    const Case cases[] = {{256, 0}, {255, 255}, {0x1FF, 255}, {-1, 255}, {0x12345680, 0x80}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word0);
        tolvan::TestHost host;
        host.answer(566, c.word0);
        host.answer(567, c.word0);
        EXPECT_EQ(Lib_user566(0, 'x'), c.expected);
        EXPECT_EQ(Lib_user567(0), c.expected);
    }
}
