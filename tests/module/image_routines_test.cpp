// The image-memory routines, framed texts and the free-standing utilities, against the real
// host through its test seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "image/image.h"
#include "tolvan/seam/test_host.h"

namespace {

using Codes = std::vector<int32_t>;
using Words = std::vector<HostWord>;

// ---- Random numbers --------------------------------------------------------------------------

// The recurrence written out in 64-bit arithmetic, reduced modulo 2^32 by hand.
struct Reference {
    // Kept below 2^32 between draws. The multiplier is below 2^31, so the product stays below 2^63
    // and the 64-bit step cannot overflow before it is reduced.
    uint64_t state;
    int32_t next() {
        state = (state * 1103515245u + 12345u) % (uint64_t{1} << 32);
        // Takes bits 16 to 30 of the new state, which gives 0 to 32767.
        return static_cast<int32_t>((state >> 16) & 32767u);
    }
};

TEST(Random, FollowsTheRecurrenceFromEverySeed) {
    for (int32_t seed : {0, 1, 12345, -1, INT32_MIN, 0x2545F491}) {
        SCOPED_TRACE(seed);
        Lib_setseed(seed);
        // A negative seed becomes its value modulo 2^32, so -1 starts the state at 4294967295.
        Reference ref{static_cast<uint32_t>(seed)};
        for (int i = 0; i < 200000; ++i) {
            int32_t got = Lib_random(), want = ref.next();
            ASSERT_EQ(got, want) << "draw " << i;
            ASSERT_TRUE(got >= 0 && got <= 32767);
        }
    }
}

TEST(Random, FirstDrawsFromKnownStates) {
    Lib_setseed(0);
    EXPECT_EQ(Lib_random(), 0); // the state becomes 12345
    // The unsigned 32-bit product wraps here, which is the same reduction modulo 2^32 that
    // Reference does by hand.
    EXPECT_EQ(Lib_random(), static_cast<int32_t>(((12345u * 1103515245u + 12345u) >> 16) & 32767u));
    Lib_setseed(1);
    // The state becomes 1103527590, and its upper half gives 16838.
    EXPECT_EQ(Lib_random(), static_cast<int32_t>(((1103515245u + 12345u) >> 16) & 32767u));
}

TEST(Random, SeedFromTimerTakesTheHostsCount) {
    tolvan::TestHost host;
    host.answer(807, -77777);
    Lib_seedfromtimer();
    EXPECT_EQ(host.codes(), Codes{807});
    // -77777 stands for the state 4294889519. The second draw below shows that the sequence
    // continues from that seed.
    Reference ref{static_cast<uint32_t>(-77777)};
    EXPECT_EQ(Lib_random(), ref.next());
    EXPECT_EQ(Lib_random(), ref.next());
}

// ---- Statistics ------------------------------------------------------------------------------

TEST(Stats, MeanPopulationVarianceAndDeviation) {
    struct Case {
        std::vector<double> values;
        double mean, variance;
    };
    // In the second row the sum 40 over 8 gives the mean 5, and the squared differences add up to
    // 32, so the variance is 32 / 8 = 4; dividing by 7 would give about 4.57.
    const Case cases[] = {
        {{1.0, 3.0}, 2.0, 1.0},
        {{2, 4, 4, 4, 5, 5, 7, 9}, 5.0, 4.0}, // divided by n, not n - 1
        {{-1.5, -1.5, -1.5}, -1.5, 0.0},
    };
    for (auto &c : cases) {
        double mean = 0, variance = 0, deviation = 0;
        ASSERT_EQ(Lib_stats(static_cast<int32_t>(c.values.size()), c.values.data(), &mean,
                            &variance, &deviation),
                  0);
        EXPECT_DOUBLE_EQ(mean, c.mean);
        EXPECT_DOUBLE_EQ(variance, c.variance);
        EXPECT_DOUBLE_EQ(deviation, std::sqrt(c.variance));
    }
}

TEST(Stats, FewerThanTwoValuesStoreNothing) {
    const double one[] = {4.0};
    for (int32_t n : {1, 0, -3}) {
        // -9 is a marker that must survive: the routine has to refuse n below 2 before it writes
        // to any of its three outputs.
        double mean = -9, variance = -9, deviation = -9;
        EXPECT_EQ(Lib_stats(n, one, &mean, &variance, &deviation), -1);
        EXPECT_EQ(mean, -9);
        EXPECT_EQ(variance, -9);
        EXPECT_EQ(deviation, -9);
    }
}

// The sums run in array order without compensation: a small value added to a large one is
// lost. The true mean here is 0.5; the routine gives 0.25, and the variance follows.
TEST(Stats, PlainSummationLosesSmallTermsBesideLargeOnes) {
    // Doubles near 1e16 are 2 apart, so 1e16 + 1 rounds back to 1e16. Adding -1e16 leaves 0, the
    // last 1 survives, and 1 / 4 = 0.25.
    const double values[] = {1e16, 1.0, -1e16, 1.0};
    double mean, variance, deviation;
    ASSERT_EQ(Lib_stats(4, values, &mean, &variance, &deviation), 0);
    EXPECT_EQ(mean, 0.25);
    double squares = 0;
    // Uses the rounded mean 0.25 and the same array order as the routine, so that the results can
    // be compared exactly; reordering the sum could change the last bits.
    for (double v : values) squares += (v - 0.25) * (v - 0.25);
    EXPECT_EQ(variance, squares / 4);
}

// ---- Sorting ---------------------------------------------------------------------------------

TEST(SortInts, EdgeCases) {
    struct Case {
        int32_t n;
        std::vector<int32_t> before, after;
    };
    // 1 << 17 has nothing in its low 16 bits, so a sort that moved just the low halves would turn
    // it into 0. For n of 1 or less the array must stay as it was.
    const Case cases[] = {
        {4, {3, -1, 1 << 17, 2}, {-1, 2, 3, 1 << 17}}, // whole 32-bit values move
        {0, {5, 4}, {5, 4}},
        {1, {5, 4}, {5, 4}},
        {-1, {5, 4}, {5, 4}},
        {INT32_MIN, {5, 4}, {5, 4}},                                 // n - 1 would overflow
        {2, {5, 4, 1}, {4, 5, 1}},                                   // only the first n
        {3, {INT32_MAX, INT32_MIN, -1}, {INT32_MIN, -1, INT32_MAX}}, // signed comparison
        {5, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
        {5, {5, 4, 3, 2, 1}, {1, 2, 3, 4, 5}},
    };
    for (auto &c : cases) {
        auto values = c.before;
        Lib_sortints(c.n, values.data());
        // Compares the whole vector, so a write beyond the first n values would show as well.
        EXPECT_EQ(values, c.after);
    }
}

TEST(SortInts, AgreesWithStableSortOnGeneratedArrays) {
    // The fixed seed repeats the same arrays from run to run with a given standard library, so a
    // failing round can be reproduced.
    std::mt19937 gen(20261222);
    std::uniform_int_distribution<int32_t> any(INT32_MIN, INT32_MAX), few(-3, 3), length(0, 300);
    for (int round = 0; round < 400; ++round) {
        // Lengths start at 0, where data() may be null; the sort must not touch the pointer then.
        // In the odd rounds below, the factor 70000 leaves seven distinct values, and the nonzero
        // ones do not fit in 16 bits.
        std::vector<int32_t> values(static_cast<size_t>(length(gen)));
        // Half the arrays are full of repeats, the others span the whole 32-bit range.
        for (auto &v : values) v = round % 2 ? few(gen) * 70000 : any(gen);
        auto want = values;
        std::stable_sort(want.begin(), want.end());
        Lib_sortints(static_cast<int32_t>(values.size()), values.data());
        ASSERT_EQ(values, want) << "round " << round;
    }
}

// ---- Gray-memory bits ------------------------------------------------------------------------

TEST(ClearGrayBits, ClearsTheLowByteOfBitsInEveryPixel) {
    tolvan::TestHost host;
    // The address leads straight into the host's own pixels, so the test fills and reads them
    // without further calls.
    auto *pixels = static_cast<uint8_t *>(Lib_graymemaddr(0));
    ASSERT_NE(pixels, nullptr);
    const size_t bytes = 512 * 480;
    // 37 is odd, so any 256 neighbouring pixels take on all 256 byte values and the masks meet
    // each of them.
    for (size_t i = 0; i < bytes; ++i) pixels[i] = static_cast<uint8_t>(i * 37 + 11);
    std::vector<uint8_t> before(pixels, pixels + bytes);
    // Lib_graymemaddr may have asked the host too; its calls must not mix with the sequence
    // checked below.
    host.clear_calls();

    // The result counts 32-bit words, not pixels: 512 * 480 / 4 = 61440. The bit 0x100 of the
    // argument must be dropped and not reach a neighbouring pixel.
    EXPECT_EQ(Lib_cleargraybits(0, 0x180), 512 * 480 / 4); // only 0x80 counts
    for (size_t i = 0; i < bytes; ++i) ASSERT_EQ(pixels[i], before[i] & 0x7F) << i;
    EXPECT_EQ(host.codes(), (Codes{302, 317, 318}));

    EXPECT_EQ(Lib_cleargraybits(0, 0x0F), 512 * 480 / 4);
    // Works on what the first call left: 0x80 is already gone and 0x0F goes now, so 0x70 of the
    // original value remains.
    for (size_t i = 0; i < bytes; ++i) ASSERT_EQ(pixels[i], before[i] & 0x70) << i;
}

TEST(ClearGrayBits, AMissingMemoryIsLeftAloneAndGivesZero) {
    tolvan::Options options;
    // Memory 3 is the one gray memory present, so 0 and 15 are absent although their numbers are
    // valid, while 16 and -1 are out of range. All four end at the host's answer to 302.
    options.images.gray = {3};
    tolvan::TestHost host(options);
    for (int32_t n : {0, 15, 16, -1}) {
        host.clear_calls();
        EXPECT_EQ(Lib_cleargraybits(n, 0xFF), 0);
        EXPECT_EQ(host.codes(), Codes{302}); // not even the size is asked
    }
}

// When width × height is not a multiple of 4 the last one to three pixels are untouched.
TEST(ClearGrayBits, TheLastPixelsBeyondWholeWordsAreUntouched) {
    struct Case {
        int width, height, untouched;
    };
    // 511 * 479 = 244769 pixels make 61192 whole words with one pixel over. An image of 3 x 1 has
    // no whole word, so the routine returns 0 for it just as it does for a missing memory.
    for (const Case c : {Case{512, 480, 0}, Case{511, 479, 1}, Case{510, 479, 2}, Case{509, 479, 3},
                         Case{3, 1, 3}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        tolvan::Options options;
        options.images.width = c.width;
        options.images.height = c.height;
        tolvan::TestHost host(options);
        auto *pixels = static_cast<uint8_t *>(Lib_graymemaddr(0));
        const size_t bytes = static_cast<size_t>(c.width) * c.height;
        std::memset(pixels, 0xFF, bytes);
        EXPECT_EQ(Lib_cleargraybits(0, 0xC0), static_cast<int32_t>(bytes / 4));
        size_t cleared = bytes - c.untouched;
        // 0xFF without the bits 0xC0 is 0x3F; the pixels of the tail, counted next, must still be
        // 0xFF.
        EXPECT_EQ(std::count(pixels, pixels + cleared, 0x3F), static_cast<long>(cleared));
        EXPECT_EQ(std::count(pixels + cleared, pixels + bytes, 0xFF), c.untouched);
    }
}

// ---- Texts and frames ------------------------------------------------------------------------

TEST(DrawText, OffTheScreenGivesMinusOneBeforeAskingMore) {
    struct Case {
        int32_t x, y;
        Codes asked;
    };
    // The first failing test ends the call, so the codes show the order: x below 0, x against the
    // width, y below 0, y against the height. That is why y = -1 asks for the width but not the
    // height.
    const Case cases[] = {
        {-1, 5, {}},     // x fails before the width is asked
        {512, 5, {326}}, // the height is asked only for an x on the screen
        {5, 480, {326, 327}},
        {5, -1, {326}},
    };
    tolvan::TestHost host;
    for (auto &c : cases) {
        host.clear_calls();
        EXPECT_EQ(Lib_drawtext(0, 0, c.x, c.y, "A"), -1);
        EXPECT_EQ(host.codes(), c.asked) << c.x << ", " << c.y;
        EXPECT_TRUE(host.codes("image").empty());
    }
}

TEST(DrawText, SendsValueAndStyleInTheHostsOrder) {
    tolvan::TestHost host;
    host.answer(201, 55, true);
    const char *text = "abc";
    struct Case {
        int32_t flag, style;
    };
    // Flag 0 gives style 1 and any other flag style 4, a negative one included. Row 479 is the
    // last one on the screen, so the call gets past the range checks.
    for (const Case c : {Case{0, 1}, Case{1, 4}, Case{-7, 4}}) {
        host.clear_calls();
        EXPECT_EQ(Lib_drawtext(9, c.flag, 0, 479, text), 55);
        auto calls = host.calls_of(201, "image");
        ASSERT_EQ(calls.size(), 1u);
        // The last word is the address of the text itself, so the caller's pointer has to be
        // handed on, not the address of a copy.
        EXPECT_EQ(calls[0].words, (Words{1, 16, c.style, 9, 0, 0, 479,
                                         static_cast<HostWord>(reinterpret_cast<intptr_t>(text))}));
    }
}

// Four lines a frame: left edge down, bottom edge right, right edge up, top edge left.
std::vector<Words> frame_lines(int32_t l, int32_t t, int32_t r, int32_t b) {
    // The direction of a line matters, since the words are compared one by one: the frame (10, 10,
    // 50, 34) starts with 10, 10, 10, 34.
    return {{l, t, l, b, -1}, {l, b, r, b, -1}, {r, b, r, t, -1}, {r, t, l, t, -1}};
}

TEST(DrawTextBox, ThreeNestedFramesThenTheTextInside) {
    tolvan::TestHost host;
    // For these three characters the box is 40 wide and 24 high, so its far corner is (50, 34) and
    // the text starts at (10 + 8, 10 + 20). Each further frame lies one pixel inside the one
    // before, the last being (12, 12, 48, 32).
    EXPECT_EQ(Lib_drawtextbox(10, 10, "abc"), 0);
    std::vector<Words> lines;
    for (auto &c : host.calls_of(366)) lines.push_back(c.words);
    std::vector<Words> want;
    for (int i = 0; i < 3; ++i)
        for (auto &l : frame_lines(10 + i, 10 + i, 50 - i, 34 - i)) want.push_back(l);
    EXPECT_EQ(lines, want);
    auto text = host.calls_of(201, "image");
    ASSERT_EQ(text.size(), 1u);
    EXPECT_EQ(text[0].words[5], 18);
    EXPECT_EQ(text[0].words[6], 30);
    EXPECT_EQ(tolvan::texts_of(text[0]), std::vector<std::string>{"abc"});
    // On the host the text lies inside the innermost frame.
    EXPECT_GT(host.count_set(tolvan::kTextPlane, {13, 13, 47, 31}), 0);
    // Equal counts mean that no text pixel lies outside the inner area, and also that the frames
    // are not drawn in the text plane.
    EXPECT_EQ(host.count_set(tolvan::kTextPlane),
              host.count_set(tolvan::kTextPlane, {13, 13, 47, 31}));
}

TEST(DrawTextBox, CornersWrapAroundAt32Bits) {
    tolvan::TestHost host;
    // Chosen so that the far corner wraps while the text position does not: x + 8 is INT32_MAX - 2
    // and y + 20 is INT32_MAX. The additions in this test stay in range too, which is why right
    // and bottom are written from INT32_MIN.
    const int32_t x = INT32_MAX - 10, y = INT32_MAX - 20;
    EXPECT_EQ(Lib_drawtextbox(x, y, "abc"), -1); // the text at (x + 8, y + 20): off the screen
    // right = x + 40 and bottom = y + 24, both past INT32_MAX: they come back negative.
    const int32_t right = INT32_MIN + 29, bottom = INT32_MIN + 3;
    std::vector<Words> lines;
    for (auto &c : host.calls_of(366)) lines.push_back(c.words);
    std::vector<Words> want;
    for (int i = 0; i < 3; ++i)
        for (auto &l : frame_lines(x + i, y + i, right - i, bottom - i)) want.push_back(l);
    EXPECT_EQ(lines, want);
    EXPECT_TRUE(host.codes("image").empty());
}

TEST(DrawTextBox, TheFramesAreDrawnEvenWhenTheTextFallsOffTheScreen) {
    tolvan::TestHost host;
    // 508 is still within the width of 512, so it is y = 490 against the height of 480 that fails.
    // The twelve lines are three frames of four, sent before the text is tried.
    EXPECT_EQ(Lib_drawtextbox(500, 470, ""), -1); // the text would be at (508, 490)
    EXPECT_EQ(host.calls_of(366).size(), 12u);
    EXPECT_TRUE(host.codes("image").empty());
}

// ---- Second names ----------------------------------------------------------------------------

TEST(SecondNames, SendTheWordsOfTheWrapperTheyStandFor) {
    struct Case {
        const char *name;
        // Lambdas without captures convert to plain function pointers, which lets wrappers with
        // different parameters share one table.
        int32_t (*call)();
        int32_t code;
        Words words;
    };
    // The set and clear names send the same service and differ in the last word alone, -1 against
    // 0.
    const Case cases[] = {
        {"Lib_width", [] { return Lib_width(); }, 317, {}},
        {"Lib_height", [] { return Lib_height(); }, 318, {}},
        {"Lib_drawline", [] { return Lib_drawline(1, 2, 3, 4); }, 354, {1, 2, 3, 4, -1}},
        {"Lib_user356set", [] { return Lib_user356set(1, 2, 3, 4); }, 356, {1, 2, 3, 4, -1}},
        {"Lib_user356clear", [] { return Lib_user356clear(1, 2, 3, 4); }, 356, {1, 2, 3, 4, 0}},
    };
    tolvan::TestHost host;
    for (auto &c : cases) {
        host.clear_calls();
        // An arbitrary answer, there to show that the host's result comes back unchanged.
        host.answer(c.code, 4321);
        EXPECT_EQ(c.call(), 4321) << c.name;
        // Exactly one call may go out; the checks on calls()[0] below also rely on it being there.
        ASSERT_EQ(host.calls().size(), 1u) << c.name;
        EXPECT_EQ(host.calls()[0].code, c.code) << c.name;
        EXPECT_EQ(host.calls()[0].words, c.words) << c.name;
    }
}

} // namespace
