// The fit and its drawing give the same bits in every build (64-bit, 32-bit, sanitizers):
// a digest of the coefficients and the drawn pieces of many fixed dot sets, and of the
// coefficients of sets of samples that are not pixels, pinned.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "numeric/numeric.h"
#include "tolvan/seam/test_host.h"

namespace {

struct Digest {
    uint64_t h = 1469598103934665603ull;
    void add(const void *p, size_t n) {
        const unsigned char *b = static_cast<const unsigned char *>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    void add(double d) { add(&d, sizeof d); }
    void add(int64_t v) { add(&v, sizeof v); }
};

TEST(NumericAgreement, SameBitsInEveryBuild) {
    tolvan::TestHost host;
    host.host().set_call_observer(nullptr);
    Digest digest;
    host.answer(354, [&](ServiceBlock &b) {
        for (int k = 1; k <= 4; ++k) digest.add(int64_t(b.word[k]));
        b.word[0] = 0;
    });
    std::mt19937 random(5);
    for (int set = 0; set < 300; ++set) {
        int count = 3 + int(random() % 510);
        // Scattered dots, and dots on one row, where the least rounding difference shows.
        bool row = set % 2;
        std::vector<FitPoint> points(count);
        int k = int(random() % 480);
        for (auto &p : points)
            p = {double(random() % 512), row ? double(k) : double(random() % 480)};
        double a = 0, b = 0, c = 0;
        int32_t result = Lib_calcline(count, points.data(), &a, &b, &c);
        digest.add(int64_t(result));
        digest.add(a);
        digest.add(b);
        digest.add(c);
        if (result == 0) Lib_drawparabola(0, 0, 511, 479, a, b, c);
    }
    // Samples that are not pixels: quarter pixels, whose sums are formed in pairs of doubles,
    // and whole numbers beyond 2048, whose sums need more than a double's 53 bits.
    for (int set = 0; set < 100; ++set) {
        int count = 3 + int(random() % 510);
        double scale = set % 2 ? 0.25 : 40.0;
        std::vector<FitPoint> points(count);
        for (auto &p : points)
            p = {scale * double(random() % 2048), 0.25 * double(random() % 1920)};
        double a = 0, b = 0, c = 0;
        digest.add(int64_t(Lib_calcline(count, points.data(), &a, &b, &c)));
        digest.add(a);
        digest.add(b);
        digest.add(c);
    }
    // Pinned again when the fit began to refine its coefficients against the samples and the
    // drawing to count a value within its rounding of a whole row as that row: dots on a row
    // or a line now draw on it (the digest of the 300 pixel sets alone was
    // 3039583708695726532 before), and again when whole-number samples began to be fitted
    // exactly and the snap to a whole row narrowed to 3ε of the terms (14480208892501870840
    // before).
    EXPECT_EQ(digest.h, 16658424435245007188ull);
}

} // namespace
