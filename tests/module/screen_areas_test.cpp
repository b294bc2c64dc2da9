// Saved screen areas: slots, buffer sizes, the host's saved rectangles and their checks.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/host.h"
#include "screen/screen.h"
#include "tolvan/seam/test_host.h"
#include "tests/support/case_names.h"

namespace {

using tolvan::kGraphicsPlane;
using tolvan::kTextPlane;

// Copies the frame, one byte a pixel with (x, y) at y * kScreenWidth + x, so the snapshot keeps
// its values while the test goes on drawing.
std::vector<uint8_t> frame_of(tolvan::TestHost &host) {
    const uint8_t *p = host.screen().data();
    return {p, p + tolvan::kScreenWidth * tolvan::kScreenHeight};
}

// A host with something in both planes and the table empty.
class Areas : public testing::Test {
protected:
    // The slot table is global and outlives a test, so it is emptied first. The call list is
    // cleared last, so that the tests compare it from empty.
    void SetUp() override {
        Lib_clearareas();
        host.screen().text(16, 30, "SAVED TEXT");
        host.screen().line(0, 0, 511, 479, kGraphicsPlane, true);
        host.clear_calls();
    }
    // Runs while the fixture's host still exists, so no slot is left pointing into a host that is
    // gone.
    void TearDown() override { Lib_clearareas(); }
    tolvan::TestHost host;
};

// ---- The buffer size ---------------------------------------------------------------------

struct SizeCase {
    int32_t x0, y0, x1, y1;
    int64_t bytes;
};
void PrintTo(const SizeCase &k, std::ostream *os) {
    *os << k.x0 << ',' << k.y0 << ',' << k.x1 << ',' << k.y1;
}

class AreaBytes : public testing::TestWithParam<SizeCase> {};

// The size is ((x1 - x0 + 1) / 8 + 1) * (y1 - y0 + 1) + 20. Seven pixels in one row give (0 + 1) *
// 1 + 20 = 21, eight give (1 + 1) * 1 + 20 = 22. The largest case needs 64-bit arithmetic from the
// first subtraction on.
TEST_P(AreaBytes, RowBytesTruncateThenOneMore) {
    const SizeCase &k = GetParam();
    EXPECT_EQ(Lib_areabytes(k.x0, k.y0, k.x1, k.y1), k.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, AreaBytes,
    testing::Values(SizeCase{10, 10, 10, 10, 21}, SizeCase{0, 0, 6, 0, 21},
                    SizeCase{0, 0, 7, 0, 22}, SizeCase{0, 0, 511, 479, 65 * 480 + 20},
                    SizeCase{5, 0, -10, 0, 20}, // -14 / 8 truncates toward zero
                    SizeCase{INT32_MIN, 0, INT32_MAX, INT32_MAX,
                             ((int64_t{1} << 29) + 1) * (int64_t{1} << 31) + 20}));

// ---- Saving and putting back -------------------------------------------------------------

TEST_F(Areas, RoundTripClearsThenPutsBackOnlyTheSavedPlane) {
    const std::vector<uint8_t> before = frame_of(host);
    int32_t slot = Lib_savearea(10, 25, 120, 50, kTextPlane);
    ASSERT_EQ(slot, 0);
    EXPECT_EQ(host.count_set(kTextPlane, {10, 25, 120, 50}), 0);
    EXPECT_GT(host.count_set(kGraphicsPlane, {10, 25, 120, 50}), 0); // other planes stay
    EXPECT_EQ(host.calls_of(361).at(0).result, 0);
    host.screen().line(0, 479, 511, 0, kGraphicsPlane, true); // drawn over meanwhile
    host.screen().line(0, 479, 511, 0, kGraphicsPlane, false);
    // Starts from the screen as it is now, so that changes to the graphics plane since the save
    // are kept; only the text bits inside the rectangle come from the earlier copy.
    std::vector<uint8_t> expected = frame_of(host);
    for (int y = 25; y <= 50; ++y)
        for (int x = 10; x <= 120; ++x) {
            size_t i = size_t(y) * tolvan::kScreenWidth + x;
            expected[i] = uint8_t((expected[i] & ~kTextPlane) | (before[i] & kTextPlane));
        }
    Lib_restorearea(slot);
    EXPECT_EQ(host.calls_of(365).at(0).result, 0);
    EXPECT_EQ(frame_of(host), expected);
    // Putting an area back also frees its buffer and empties its slot, so a save can be restored
    // once.
    EXPECT_EQ(host.blocks_held(), 0u);
    EXPECT_EQ(lib_savedareas.buffer[0], nullptr);
}

TEST_F(Areas, PartlyOffTheScreenComesBackWhole) {
    const std::vector<uint8_t> before = frame_of(host);
    int32_t slot = Lib_savearea(-30, -20, 100, 40, kTextPlane);
    ASSERT_EQ(slot, 0);
    EXPECT_EQ(host.count_set(kTextPlane, {0, 0, 100, 40}), 0);
    Lib_restorearea(slot);
    EXPECT_EQ(frame_of(host), before);
}

TEST_F(Areas, TheFiftyFirstSaveIsRefusedWithTheScreenUntouched) {
    // The frame is copied after this loop because each one-pixel save clears its own pixel.
    for (int32_t i = 0; i < SAVED_AREA_SLOTS; ++i)
        ASSERT_EQ(Lib_savearea(i, 0, i, 0, kTextPlane), i);
    const std::vector<uint8_t> before = frame_of(host);
    host.clear_calls();
    EXPECT_EQ(Lib_savearea(0, 20, 200, 60, kTextPlane), -1);
    // A full table is noticed before the host is asked for anything, so nothing is cleared, unlike
    // the failure for want of memory.
    EXPECT_TRUE(host.calls().empty());
    EXPECT_EQ(frame_of(host), before);
}

TEST_F(Areas, SlotsAreReusedLowestFirst) {
    for (int32_t i = 0; i < 6; ++i) ASSERT_EQ(Lib_savearea(0, 0, 8, 8, kTextPlane), i);
    // Slot 4 is emptied before slot 3, so getting 3 back first shows that the lowest index wins,
    // not the earliest freed.
    Lib_restorearea(4);
    Lib_restorearea(3);
    EXPECT_EQ(Lib_savearea(0, 0, 8, 8, kTextPlane), 3);
    EXPECT_EQ(Lib_savearea(0, 0, 8, 8, kTextPlane), 4);
    EXPECT_EQ(Lib_savearea(0, 0, 8, 8, kTextPlane), 6);
}

TEST_F(Areas, NoMemoryClearsTheRectangleButKeepsTheSlotFree) {
    host.fail_alloc(1);
    EXPECT_EQ(Lib_savearea(10, 25, 120, 50, kTextPlane), -1);
    // 320 is the failed allocation and 359 the clearing fill; without a buffer 361 is not called,
    // so the cleared text cannot be put back.
    EXPECT_EQ(host.codes(), (std::vector<int32_t>{320, 359}));
    EXPECT_EQ(host.count_set(kTextPlane, {10, 25, 120, 50}), 0);
    EXPECT_EQ(Lib_savearea(0, 0, 8, 8, kTextPlane), 0);
}

TEST_F(Areas, ASizeBeyond32BitsIsNoMemoryAndNeverReachesTheAllocator) {
    EXPECT_EQ(Lib_savearea(INT32_MIN, 0, INT32_MAX, INT32_MAX, kTextPlane), -1);
    // The size is turned down before it is narrowed to the 32-bit request, hence no 320. The
    // rectangle covers the whole screen, so the fill empties the text plane.
    EXPECT_EQ(host.codes(), (std::vector<int32_t>{359}));
    EXPECT_EQ(host.count_set(kTextPlane), 0);
}

TEST_F(Areas, RestoringAnEmptyOrUnknownSlotDoesNothing) {
    ASSERT_EQ(Lib_savearea(0, 0, 8, 8, kTextPlane), 0);
    host.clear_calls();
    for (int32_t slot : {-1, 1, 49, 50, INT32_MIN, INT32_MAX}) Lib_restorearea(slot);
    EXPECT_TRUE(host.calls().empty());
    EXPECT_NE(lib_savedareas.buffer[0], nullptr);
}

TEST_F(Areas, ClearingForgetsTheSlotsWithoutFreeing) {
    ASSERT_EQ(Lib_savearea(0, 0, 8, 8, kTextPlane), 0);
    host.clear_calls();
    Lib_clearareas();
    EXPECT_TRUE(host.calls().empty());
    // The block is still held but its address has left the table, so Lib_restorearea can no longer
    // free it.
    EXPECT_EQ(host.blocks_held(), 1u);
    EXPECT_EQ(Lib_savearea(0, 0, 8, 8, kTextPlane), 0);
}

// ---- What the host accepts in 361 and 365 --------------------------------------------------

// Saving into a buffer: a refused save leaves the screen as it was when put back.
struct BufferCase {
    const char *name;
    int32_t mask;
    int64_t bytes_less; // how much smaller than the size formula the buffer is
    bool saved;
};
PRINT_BY_NAME(BufferCase)

class HostSave : public testing::TestWithParam<BufferCase> {};

TEST_P(HostSave, SavesOnePlaneIntoABufferOfTheFormulasSize) {
    const BufferCase &k = GetParam();
    tolvan::TestHost host;
    host.screen().text(16, 30, "SAVED TEXT");
    // The formula gives (201 / 8 + 1) * 41 + 20 = 1086 bytes, so the short buffer has 1079.
    void *buffer = Lib_memalloc(int32_t(Lib_areabytes(0, 20, 200, 60) - k.bytes_less));
    EXPECT_EQ(Lib_saverect(0, 20, 200, 60, k.mask, buffer), k.saved ? 0 : -1);
    // Copied after the save and before the fill, so an equal frame at the end means the restore
    // undid the fill.
    const std::vector<uint8_t> before = frame_of(host);
    Lib_fillrect(0, 20, 200, 60, k.mask, 0);
    EXPECT_EQ(Lib_restorerect(buffer), k.saved ? 0 : -1);
    if (k.saved) {
        EXPECT_EQ(frame_of(host), before);
    }
    Lib_memfree(buffer);
}

INSTANTIATE_TEST_SUITE_P(Buffers, HostSave,
                         testing::Values(BufferCase{"text_plane", kTextPlane, 0, true},
                                         BufferCase{"graphics_plane", kGraphicsPlane, 0, true},
                                         BufferCase{"no_plane", 0, 0, true},
                                         BufferCase{"two_planes", kTextPlane | kGraphicsPlane, 0,
                                                    false},
                                         BufferCase{"buffer_too_small", kTextPlane, 7, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(HostRestore, RefusesBuffersItDidNotWrite) {
    tolvan::TestHost host;
    host.screen().text(16, 30, "SAVED TEXT");
    int32_t bytes = int32_t(Lib_areabytes(0, 20, 200, 60));
    auto *saved = static_cast<uint8_t *>(Lib_memalloc(bytes));
    ASSERT_EQ(Lib_saverect(0, 20, 200, 60, kTextPlane, saved), 0);
    Lib_fillrect(0, 0, 511, 479, 255, 0);

    // Holds the same bytes as the good buffer but is not a block from Lib_memalloc, so only where
    // it lies can get it refused.
    std::vector<uint8_t> own(size_t(bytes), 0);
    std::memcpy(own.data(), saved, own.size());
    auto *blank = static_cast<uint8_t *>(Lib_memalloc(bytes));
    std::memset(blank, 0, size_t(bytes));
    auto *damaged = static_cast<uint8_t *>(Lib_memalloc(bytes));
    std::memcpy(damaged, saved, size_t(bytes));
    damaged[40] ^= 0x10; // one pixel of the rows
    auto *moved = static_cast<uint8_t *>(Lib_memalloc(bytes));
    std::memcpy(moved, saved, size_t(bytes));
    // Low byte first, x0 becomes 0x7FF0 = 32752.
    moved[4] = 0xF0; // x0 far off the screen
    moved[5] = 0x7F;

    for (void *buffer : {static_cast<void *>(own.data()), static_cast<void *>(blank),
                         static_cast<void *>(damaged), static_cast<void *>(moved),
                         static_cast<void *>(saved + 1), static_cast<void *>(nullptr)}) {
        // All planes were emptied above, so a count of zero shows that a refused buffer painted
        // nothing.
        EXPECT_EQ(Lib_restorerect(buffer), -1);
        EXPECT_EQ(host.count_set(0xFF), 0);
    }
    EXPECT_EQ(Lib_restorerect(saved), 0);
    EXPECT_GT(host.count_set(kTextPlane), 0);
    for (void *b : {saved, blank, damaged, moved}) Lib_memfree(b);
}

TEST(HostSave, RefusesABufferThatIsNotHostMemory) {
    tolvan::TestHost host;
    // A save of 9 by 9 pixels needs (9 / 8 + 1) * 9 + 20 = 38 bytes, so 1024 are plenty and the
    // refusal is due to where the buffer lies. The pattern shows that nothing was written.
    std::vector<uint8_t> own(1024, 0xAB);
    EXPECT_EQ(Lib_saverect(0, 0, 8, 8, kTextPlane, own.data()), -1);
    EXPECT_EQ(own, std::vector<uint8_t>(1024, 0xAB));
}

} // namespace
