// The image-service wrappers: the words each one sends and the words it reads back, checked
// against a host that answers every image service with known words; and the host's own
// engine behind the same wrappers.
// The case tables below are laid out by hand, one case a line.
// clang-format off
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "host/service_call.h"
#include "image/image.h"
#include "tolvan/seam/test_host.h"

namespace {

using Words = std::vector<int64_t>;

// What the answering host leaves in the block: word 0 and words 1..4.
constexpr int64_t kWord0 = 900, kWord1 = 901, kWord2 = 0x1234, kWord3 = 903, kWord4 = 904;

// The row for service 201 expects this array's address among the words sent, so the expected word
// and the call must name the same object. Two equal string literals need not share an address.
const char kText[] = "ABC";
// At file scope so that both the expected word of the 399 row and its lambda, which captures
// nothing, can refer to this one record.
VexaInfo info_record;

// A pointer turns into an integer only through reinterpret_cast, so it becomes an intptr_t first
// and a HostWord second. The 399 handler further down undoes the two steps in reverse.
HostWord address(const void *p) { return static_cast<HostWord>(reinterpret_cast<intptr_t>(p)); }

// One wrapper call with its arguments fixed inside run. The length of sent decides how many words
// of the block are looked at, so a word the wrapper sends beyond that length goes unnoticed; a row
// has to list each word that matters, zeros included.
struct Row {
    const char *wrapper;
    int32_t code;
    Words sent;                 // words 1..n as the host receives them
    Words back;                 // what the wrapper returns, then its out-values
    std::function<Words()> run; // calls the wrapper
};

// What the wrappers read back from the answering host.
const Words kNothing{}, kWord0Only{kWord0}, kWord2Only{kWord2};

// A wrapper with a result, and one without.
template <class F>
std::function<Words()> value(F f) {
    // The braces make a vector holding the one result. With parentheses, a result of 900 would
    // instead build 900 zeros.
    return [f] { return Words{f()}; };
}
template <class F>
std::function<Words()> none(F f) {
    // A wrapper that returns nothing yields an empty list, which is what kNothing compares equal
    // to.
    return [f] { f(); return Words{}; };
}

// The table is built on the first call and kept. Arguments are mostly distinct numbers, so a
// changed order shows in the sent words: Lib_vexa201 takes 0 and then 7 but sends 7 before 0,
// Lib_vexa230 drops its first two arguments, and Lib_vexa214mode2 puts a 2 in front of its own.
// Values can change too: Lib_vexaset21 sends 1 for 0 and 0 for 5 or -1, and Lib_vexa312v0 sends
// 0x1FF as 255.
const std::vector<Row> &rows() {
    static const std::vector<Row> table = {
        // Two-form services: store form 0, v; query form 1, answer in word 2.
        {"Lib_vexaset0", 0, {0, 5}, kWord0Only, value([] { return Lib_vexaset0(5); })},
        {"Lib_vexaget0", 0, {1}, kWord2Only, value([] { return Lib_vexaget0(); })},
        {"Lib_vexaset1", 1, {0, 5}, kWord0Only, value([] { return Lib_vexaset1(5); })},
        {"Lib_vexaget1", 1, {1}, kWord2Only, value([] { return Lib_vexaget1(); })},
        {"Lib_vexaset2", 2, {0, -5}, kWord0Only, value([] { return Lib_vexaset2(-5); })},
        {"Lib_vexaget2", 2, {1}, kWord2Only, value([] { return Lib_vexaget2(); })},
        {"Lib_vexaset3", 3, {0, 5}, kWord0Only, value([] { return Lib_vexaset3(5); })},
        {"Lib_vexaget3", 3, {1}, kWord2Only, value([] { return Lib_vexaget3(); })},
        {"Lib_vexaset4", 4, {0, 5, 6}, kNothing, none([] { Lib_vexaset4(5, 6); })},
        {"Lib_vexaalt4", 4, {1, 5, 0}, kNothing, none([] { Lib_vexaalt4(5); })},
        {"Lib_vexaset6", 6, {0, 5}, kWord0Only, value([] { return Lib_vexaset6(5); })},
        {"Lib_vexaget6", 6, {1}, kWord2Only, value([] { return Lib_vexaget6(); })},
        {"Lib_vexaset6x", 6, {0, 5}, kWord0Only, value([] { return Lib_vexaset6x(5); })},
        {"Lib_vexaget6x", 6, {1}, kWord2Only, value([] { return Lib_vexaget6x(); })},
        {"Lib_vexaset10", 10, {0, 5}, kNothing, none([] { Lib_vexaset10(5); })},
        {"Lib_vexaget10", 10, {1}, kWord2Only, value([] { return Lib_vexaget10(); })},
        {"Lib_vexaset20", 20, {0, 5}, kNothing, none([] { Lib_vexaset20(5); })},
        {"Lib_vexaget20", 20, {1}, kWord2Only, value([] { return Lib_vexaget20(); })},
        {"Lib_vexaset21(0)", 21, {0, 1}, kNothing, none([] { Lib_vexaset21(0); })},
        {"Lib_vexaset21(5)", 21, {0, 0}, kNothing, none([] { Lib_vexaset21(5); })},
        {"Lib_vexaset21(-1)", 21, {0, 0}, kNothing, none([] { Lib_vexaset21(-1); })},
        {"Lib_vexaget21", 21, {1}, kWord2Only, value([] { return Lib_vexaget21(); })},
        {"Lib_vexaset22", 22, {0, 5}, kWord0Only, value([] { return Lib_vexaset22(5); })},
        {"Lib_vexaget22", 22, {1}, kWord2Only, value([] { return Lib_vexaget22(); })},
        {"Lib_vexaset23", 23, {0, 5}, kWord0Only, value([] { return Lib_vexaset23(5); })},
        {"Lib_vexaget23", 23, {1}, kWord2Only, value([] { return Lib_vexaget23(); })},
        {"Lib_vexaset50", 50, {0, 5, 6}, kWord0Only, value([] { return Lib_vexaset50(5, 6); })},
        {"Lib_vexaget50", 50, {1}, {kWord0, kWord2, kWord3},
         [] { int32_t v = 0, w = 0; int32_t r = Lib_vexaget50(&v, &w); return Words{r, v, w}; }},
        {"Lib_vexaset51", 51, {0, 5, 6}, kWord0Only, value([] { return Lib_vexaset51(5, 6); })},
        {"Lib_vexaget51", 51, {1}, {kWord0, kWord2, kWord3},
         [] { int32_t v = 0, w = 0; int32_t r = Lib_vexaget51(&v, &w); return Words{r, v, w}; }},
        {"Lib_vexaset98", 98, {0, 5}, kNothing, none([] { Lib_vexaset98(5); })},
        {"Lib_vexaget98", 98, {1}, kWord2Only, value([] { return Lib_vexaget98(); })},
        // Variant services: a, variant; 312's variant 0 adds the low byte of its value.
        {"Lib_vexa311v0", 311, {7, 0}, {kWord0, kWord2 & 0xFF},
         [] { char c = 0; int32_t r = Lib_vexa311v0(7, &c); return Words{r, (unsigned char)c}; }},
        {"Lib_vexa311v1", 311, {7, 1}, {kWord0, kWord2},
         [] { int32_t o = 0; int32_t r = Lib_vexa311v1(7, &o); return Words{r, o}; }},
        {"Lib_vexa311v2", 311, {7, 2}, kWord0Only, value([] { return Lib_vexa311v2(7); })},
        {"Lib_vexa311v3", 311, {7, 3}, kWord0Only, value([] { return Lib_vexa311v3(7); })},
        {"Lib_vexa312v0", 312, {7, 0, 255}, kWord0Only, value([] { return Lib_vexa312v0(7, 0x1FF); })},
        {"Lib_vexa312v0(-1)", 312, {7, 0, 255}, kWord0Only, value([] { return Lib_vexa312v0(7, -1); })},
        {"Lib_vexa312v1", 312, {7, 1}, {kWord0, kWord2},
         [] { int32_t o = 0; int32_t r = Lib_vexa312v1(7, &o); return Words{r, o}; }},
        {"Lib_vexa312v2", 312, {7, 2}, kWord0Only, value([] { return Lib_vexa312v2(7); })},
        {"Lib_vexa312v3", 312, {7, 3}, kWord0Only, value([] { return Lib_vexa312v3(7); })},
        // Single-form services.
        {"Lib_vexa9", 9, {}, kWord0Only, value([] { return Lib_vexa9(); })},
        {"Lib_vexa201", 201, {1, 16, 4, 7, 0, 100, 50, address(kText)}, kWord0Only,
         value([] { return Lib_vexa201(1, 16, 4, 0, 7, 100, 50, kText); })},
        {"Lib_vexa208", 208, {1, 2, 3}, kWord0Only, value([] { return Lib_vexa208(1, 2, 3); })},
        {"Lib_vexa210", 210, {1, 2, 3, 4}, kWord0Only, value([] { return Lib_vexa210(1, 2, 3, 4); })},
        {"Lib_vexa211", 211, {1, 2, 3, 4, 5, 6}, kWord0Only, value([] { return Lib_vexa211(1, 2, 3, 4, 5, 6); })},
        {"Lib_vexa212", 212, {1, 2, 3, 4, 5, 6}, kWord0Only, value([] { return Lib_vexa212(1, 2, 3, 4, 5, 6); })},
        {"Lib_vexa213", 213, {1, 2, 3, 4, 5, 6, 7, 8}, kWord0Only,
         value([] { return Lib_vexa213(1, 2, 3, 4, 5, 6, 7, 8); })},
        {"Lib_vexa214", 214, {1, 2, 3, 4, 5}, kWord0Only, value([] { return Lib_vexa214(1, 2, 3, 4, 5); })},
        {"Lib_vexa214mode2", 214, {2, 1, 3, 4, 5}, kWord0Only, value([] { return Lib_vexa214mode2(1, 3, 4, 5); })},
        {"Lib_vexa220", 220, {1, 2, 3, 4, 5, 6}, kWord0Only, value([] { return Lib_vexa220(1, 2, 3, 4, 5, 6); })},
        {"Lib_vexa221", 221, {1, 2, 3, 4, 5, 6}, kWord0Only, value([] { return Lib_vexa221(1, 2, 3, 4, 5, 6); })},
        {"Lib_vexa222", 222, {-1}, kWord0Only, value([] { return Lib_vexa222(-1); })},
        {"Lib_vexa223", 223, {1, 2, 3, 4, 5}, kWord0Only, value([] { return Lib_vexa223(1, 2, 3, 4, 5); })},
        {"Lib_vexa230", 230, {1, 2, 3, 4}, kWord0Only, value([] { return Lib_vexa230(9, 9, 1, 2, 3, 4); })},
        {"Lib_vexa240", 240, {1, 2, 3, 4, 5}, kWord0Only, value([] { return Lib_vexa240(1, 2, 3, 4, 5); })},
        {"Lib_vexa250", 250, {1, 2, 3}, kNothing, none([] { Lib_vexa250(1, 2, 3); })},
        {"Lib_vexa251", 251, {1}, kNothing, none([] { Lib_vexa251(1); })},
        {"Lib_vexa252", 252, {1, 2}, kWord0Only, value([] { return Lib_vexa252(1, 2); })},
        {"Lib_vexa300", 300, {}, {kWord1, kWord2, kWord3, kWord4},
         [] { int32_t a = 0, b = 0, c = 0, d = 0; Lib_vexa300(&a, &b, &c, &d); return Words{a, b, c, d}; }},
        {"Lib_vexa310", 310, {1, 2, 3, 4, 5, 6}, kWord0Only, value([] { return Lib_vexa310(1, 2, 3, 4, 5, 6); })},
        {"Lib_vexa320", 320, {}, {kWord1}, value([] { return Lib_vexa320(); })},
        {"Lib_vexa321", 321, {1}, kNothing, none([] { Lib_vexa321(1); })},
        {"Lib_vexa330", 330, {1}, kNothing, none([] { Lib_vexa330(1); })},
        {"Lib_vexa399", 399, {address(&info_record)}, kNothing, none([] { Lib_vexa399(&info_record); })},
    };
    return table;
}

// One host serves the whole table. Its handler records the incoming words and then leaves a
// different known value in each of words 0 to 4, so a wrapper that reads the wrong word returns a
// number its row does not expect. Word 2 is 0x1234 so that a wrapper keeping only the low byte,
// 0x34, can be told from one keeping the whole word.
TEST(ImageWrappers, SendTheirRowsWordsAndReadBackOnlyTheirAnswers) {
    tolvan::TestHost host;
    Words received;
    size_t expect_words = 0; // only the words a row names are looked at: the rest were not set
    std::set<int32_t> codes;
    // Several rows share a code, as the four for service 6 do; the set reduces them to one handler
    // per code.
    for (auto &row : rows()) codes.insert(row.code);
    for (int32_t code : codes)
        host.answer(
            code,
            [&](ServiceBlock &b) {
                // Copying starts at word 1 because word 0 carries the service code on the way in.
                // It has to come before the assignments below, which overwrite words 1 to 4. A row
                // that sends nothing gives an empty range and so an empty list.
                received.assign(b.word + 1, b.word + 1 + expect_words);
                b.word[0] = kWord0, b.word[1] = kWord1, b.word[2] = kWord2;
                b.word[3] = kWord3, b.word[4] = kWord4;
            },
            true);
    for (auto &row : rows()) {
        SCOPED_TRACE(row.wrapper);
        // The host outlives the row, so without this the list of codes checked below would still
        // hold those of earlier rows.
        host.clear_calls();
        // The handler holds a reference to this variable and reads it during the call, so it must
        // be set before run.
        expect_words = row.sent.size();
        Words back = row.run();
        // An assertion that stops the test: if the call never reached the handler, received would
        // still hold the previous row's words and the comparison below would mean nothing.
        ASSERT_EQ(host.codes("image"), std::vector<int32_t>{row.code});
        // An image wrapper must go through the image entry alone; a call that also reached the
        // user services would show up here.
        EXPECT_TRUE(host.codes("user").empty());
        EXPECT_EQ(received, row.sent);
        EXPECT_EQ(back, row.back);
    }
}

// The handler writes 100 + k into word k of the record, so each result names the word it was read
// from: 118 can only be word 18.
TEST(ImageWrappers, InfoRoutinesReadWords18To20OfAFreshRecord) {
    tolvan::TestHost host;
    host.answer(
        399,
        [](ServiceBlock &b) {
            // Word 1 holds the record's address as an integer. The handler writes VEXAINFO_WORDS
            // words through it, so the wrapper's record must be at least that long.
            auto *info = reinterpret_cast<int32_t *>(static_cast<intptr_t>(b.word[1]));
            for (int k = 0; k < VEXAINFO_WORDS; ++k) info[k] = 100 + k;
        },
        true);
    EXPECT_EQ(Lib_vexainfoa(), 118);
    EXPECT_EQ(Lib_vexainfob(), 119);
    EXPECT_EQ(Lib_vexainfoc(), 120);
    // Three calls for three routines: each asks the host again, and none reuses a record filled
    // for another.
    EXPECT_EQ(host.codes("image"), (std::vector<int32_t>{399, 399, 399}));
}

// The record is cleared before the call: a host that fills nothing yields 0, not whatever
// the stack held.
TEST(ImageWrappers, InfoRoutinesGiveZeroWhenTheHostFillsNothing) {
    tolvan::TestHost host;
    host.answer(399, [](ServiceBlock &) {}, true);
    EXPECT_EQ(Lib_vexainfoa(), 0);
    EXPECT_EQ(Lib_vexainfob(), 0);
    EXPECT_EQ(Lib_vexainfoc(), 0);
}

// Two ways to an unsupported answer: a wrapper whose code is made to answer it, and a block handed
// straight to the entry with a code that has no service.
TEST(ImageWrappers, AnUnknownAnswerComesBackUnchanged) {
    tolvan::TestHost host;
    host.answer(22, SERVICE_UNSUPPORTED, true);
    EXPECT_EQ(Lib_vexaset22(1), SERVICE_UNSUPPORTED);
    ServiceBlock block{};
    block.word[0] = 5; // no image service has this code
    // Word 0 is both the code going in and the answer coming out, so the 5 stored above must be
    // gone after the call.
    DLL_VexaCallBaseFunction(&block);
    EXPECT_EQ(block.word[0], SERVICE_UNSUPPORTED);
}

// ---- The host's engine ---------------------------------------------------------------------

TEST(ImageEngine, TwoFormServicesAnswerWhatTheirStoreFormSent) {
    // No answers are installed in this test, so the calls reach the host's own engine, and values
    // stored by one call must still be there for the next.
    tolvan::TestHost host;
    EXPECT_EQ(Lib_vexaset22(42), 0);
    EXPECT_EQ(Lib_vexaget22(), 42);
    // A negative value and one too wide for 16 bits: a sign lost or a word cut short on the way in
    // or out would change one of them.
    EXPECT_EQ(Lib_vexaset50(-3, 70000), 0);
    int32_t v = 0, w = 0;
    EXPECT_EQ(Lib_vexaget50(&v, &w), 0);
    EXPECT_EQ(v, -3);
    EXPECT_EQ(w, 70000);
    Lib_vexaset21(0); // the host keeps the negation
    EXPECT_EQ(Lib_vexaget21(), 1);
    Lib_vexaset21(9);
    // Lib_vexaset21 sent 0 for the 9, so the query gives 0 and not the argument.
    EXPECT_EQ(Lib_vexaget21(), 0);
    EXPECT_EQ(Lib_vexaget23(), 0); // nothing stored yet

    // The trace names each form's wrapper and shows the query's answer.
    auto calls = host.calls_of(22, "image");
    // Stops here if the count is wrong, since the lines below index both calls.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, "Lib_vexaset22");
    EXPECT_EQ(calls[1].name, "Lib_vexaget22");
    // The query sends only its form, yet the trace shows two arguments: the second is the answer
    // the engine left in word 2.
    ASSERT_EQ(calls[1].args.size(), 2u);
    EXPECT_EQ(calls[1].args[1].number, 42);
}

// Width and height differ, and so do the numbers of gray and binary memories, so swapped
// out-values cannot pass.
TEST(ImageEngine, SetUpServicesReportTheImageSizeAndMemories) {
    tolvan::Options options;
    options.images.width = 511;
    options.images.height = 479;
    options.images.gray = {0, 3};
    options.images.binary = {5};
    tolvan::TestHost host(options);
    // Left unset because Lib_vexa300 writes all four, as its row in the table requires.
    int32_t a, b, c, d;
    Lib_vexa300(&a, &b, &c, &d);
    EXPECT_EQ((Words{a, b, c, d}), (Words{511, 479, 2, 1}));
    EXPECT_EQ(Lib_vexainfoa(), 511);
    EXPECT_EQ(Lib_vexainfob(), 479);
    // A bit for each gray memory listed: 0 and 3 give 1 + 8 = 9. Binary memory 5 does not appear
    // in it.
    EXPECT_EQ(Lib_vexainfoc(), 0b1001);
    // Compared with the host's own option, so the test need not change when the default version
    // does.
    EXPECT_EQ(Lib_vexa320(), host.host().options().host_version);
    EXPECT_EQ(Lib_width(), 511);
    EXPECT_EQ(Lib_height(), 479);
}

// Both corners belong to the rectangle: columns 100 to 107 make a cell 8 wide, and its rows end at
// 49, so the y passed, 50, is the row just below the text.
TEST(ImageEngine, TextIsDrawnWithItsBottomLeftCornerAtThePosition) {
    tolvan::TestHost host;
    const tolvan::Rect cell{100, 50 - tolvan::kCellHeight, 107, 49};
    EXPECT_EQ(Lib_vexa201(1, 16, 1, 0, 0, 100, 50, "W"), 0);
    // The number of pixels in the glyph is measured and not written down, which keeps the test
    // independent of the font. It must be above zero, or the check for stray pixels would pass on
    // an empty plane.
    const int plain = host.count_set(tolvan::kTextPlane, cell);
    EXPECT_GT(plain, 0);
    EXPECT_EQ(host.count_set(tolvan::kTextPlane), plain); // nothing outside the cell

    // Style 4 draws the cell inverted: every pixel of the cell flips.
    Lib_vexa201(1, 16, 4, 0, 0, 100, 50, "W");
    // The inverted cell is the complement of the first drawing: if 30 of 128 pixels had been set,
    // 98 would be set now.
    EXPECT_EQ(host.count_set(tolvan::kTextPlane, cell), cell.width() * cell.height() - plain);
    // Far off the screen nothing is drawn, and nothing fails.
    Lib_vexa201(1, 16, 1, 0, 0, INT32_MAX, INT32_MIN, "W");
    // Counts the whole plane, so a pixel that wrapped round to another place would be seen. At
    // these extremes, adding the cell's width to x or taking its height from y overflows 32-bit
    // arithmetic.
    EXPECT_EQ(host.count_set(tolvan::kTextPlane), cell.width() * cell.height() - plain);
}

// The trace names a service with variants by the variant word 2 selects: its wrapper, or the
// service itself for a variant out of range.
TEST(ImageWrappers, VariantsAreTracedByTheirWrapper) {
    tolvan::TestHost host;
    char c = 0;
    int32_t out = 0;
    Lib_vexa311v0(1, &c);
    Lib_vexa311v1(1, &out);
    Lib_vexa311v2(1);
    Lib_vexa311v3(1);
    Lib_vexa312v0(1, 2);
    Lib_vexa312v1(1, &out);
    Lib_vexa312v2(1);
    Lib_vexa312v3(1);
    // No wrapper sends variant 7, so the words are issued directly: 1 in word 1 and 7 in word 2.
    // The expected name is then the service's own, without a variant suffix.
    zk::issue(DLL_VexaCallBaseFunction, 312, 1, 7);
    std::vector<std::string> names;
    // Names are collected in call order, so the comparison below also catches a call that is
    // missing, repeated or out of turn.
    for (const auto &call : host.calls()) names.push_back(call.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Lib_vexa311v0", "Lib_vexa311v1", "Lib_vexa311v2",
                                               "Lib_vexa311v3", "Lib_vexa312v0", "Lib_vexa312v1",
                                               "Lib_vexa312v2", "Lib_vexa312v3", "Lib_vexa312"}));
}

}  // namespace
