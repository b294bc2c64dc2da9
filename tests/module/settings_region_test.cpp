// The current region: its record rewritten field by field, its texts handed out in buffers,
// its rectangle reached directly, and the level set it names.
#include "tests/support/area_fixture.h"

namespace {

// The current region word lies directly before the region table, and regions are 108 bytes apart.
constexpr uint32_t CURRENT_REGION = 0x050C, REGIONS = 0x0510, REGION_BYTES = 108;
constexpr uint32_t LEVEL_SETS = 0x00DC, LEVEL_SET_BYTES = 268;

// Region 7 starts at 0x0510 + 756 = 0x0804. The index is not checked, so callers pass 0 to 127.
uint32_t region_at(int32_t j) { return REGIONS + REGION_BYTES * uint32_t(j); }

// The four texts differ from one another, so a getter that read the wrong field would return a
// recognisable text. Level set 2 exists, and the rectangle lies within the image.
RegionRecord valid_region() {
    RegionRecord r{};
    std::strcpy(r.name, "AREA");
    std::strcpy(r.gray_memory, "GRAYMEM3.SYS");
    std::strcpy(r.extra, "X");
    std::strcpy(r.binary_memory, "BIN_MEM5.SYS");
    r.level_set = 2;
    r.left = 10, r.top = 20, r.right = 100, r.bottom = 200;
    return r;
}

class RegionTest : public AreaTest {
protected:
    // Region `j` holds `r` and is the current region.
    void make_current(int32_t j, const RegionRecord &r) {
        // Writing the bytes directly skips the setters' checks, so a spoilt record can be planted
        // too.
        put_bytes(region_at(j), &r, sizeof r);
        put(CURRENT_REGION, j);
    }
};

TEST_F(RegionTest, TextGettersCopyTheCurrentRecordIntoTheirBuffers) {
    make_current(7, valid_region());
    EXPECT_STREQ(Lib_getregionname(), "AREA");
    EXPECT_STREQ(Lib_getmemoryname(0), "GRAYMEM3.SYS");
    EXPECT_STREQ(Lib_getmemoryname(1), "BIN_MEM5.SYS");
    // Zero selects the gray name, and any other selector, negative ones included, selects the
    // binary name.
    EXPECT_STREQ(Lib_getmemoryname(-3), "BIN_MEM5.SYS");
    EXPECT_STREQ(Lib_getregionextra(), "X");
    EXPECT_EQ(Lib_getregionlevelset(), 2);
    // A buffer, not the live record.
    EXPECT_FALSE(Lib_getregionname() >= reinterpret_cast<char *>(area()) &&
                 Lib_getregionname() < reinterpret_cast<char *>(area()) + 0x8018);
    EXPECT_WROTE_NOTHING();
}

TEST_F(RegionTest, BothMemoryNamesShareOneBufferRefreshedByTheLaterCall) {
    make_current(7, valid_region());
    const char *gray = Lib_getmemoryname(0);
    // The host changes the gray name after it was handed out: 12 characters and the terminator, 16
    // bytes into the record.
    put_bytes(region_at(7) + 16, "GRAYMEM9.SYS", 13);
    const char *binary = Lib_getmemoryname(1);
    // The buffer keeps the two names as far apart as the record does, 52 bytes, because one call
    // copies both along with what lies between them.
    EXPECT_EQ(binary - gray, 68 - 16);
    EXPECT_STREQ(gray, "GRAYMEM9.SYS"); // seen through the earlier address
    // The other text buffers are separate: the region name is not refreshed by these.
    const char *name = Lib_getregionname();
    put_bytes(region_at(7), "NEW", 4);
    Lib_getmemoryname(0);
    // The region name changed in the area, but its buffer is refilled by Lib_getregionname alone,
    // which was not called again.
    EXPECT_STREQ(name, "AREA");
}

TEST_F(RegionTest, ARegionTheHostLeftOutOfRangeReadsAsNothing) {
    for (int32_t region : {128, -1, INT32_MIN}) {
        SCOPED_TRACE(region);
        make_current(0, valid_region());
        // Without this the buffer might be empty anyway, and the empty text expected below would
        // not show that stale names are cleared.
        Lib_getmemoryname(0); // fills the buffer with region 0's names
        put(CURRENT_REGION, region);
        EXPECT_STREQ(Lib_getmemoryname(0), "");
        EXPECT_STREQ(Lib_getregionname(), "");
        EXPECT_STREQ(Lib_getregionextra(), "");
        EXPECT_EQ(Lib_getregionlevelset(), 0);
        // Numeric outputs are left as they were rather than zeroed, so a caller must set them
        // beforehand if the region may be out of range.
        int32_t v[4] = {-5, -5, -5, -5};
        Lib_getregionbounds(&v[0], &v[1], &v[2], &v[3]);
        Lib_getregionrect(v);
        int32_t m = -5, a = -5, b = -5;
        Lib_getregionlevels(&m, &a, &b);
        EXPECT_EQ(std::vector<int32_t>(v, v + 4), std::vector<int32_t>(4, -5));
        EXPECT_EQ(std::vector<int32_t>({m, a, b}), std::vector<int32_t>(3, -5));

        // The arguments from here on would be accepted for a valid region, so each -1 comes from
        // the region index.
        int32_t rect[4] = {1, 1, 5, 5};
        EXPECT_EQ(Lib_setregionname("A"), -1);
        EXPECT_EQ(Lib_setmemoryname(0, "A"), -1);
        EXPECT_EQ(Lib_setregionextra("A"), -1);
        EXPECT_EQ(Lib_setregionlevelset(1), -1);
        EXPECT_EQ(Lib_setregionbounds(1, 1, 5, 5), -1);
        EXPECT_EQ(Lib_setregionrect(rect), -1);
        EXPECT_EQ(Lib_setregionlevels(1, 1, 1), -1);
        EXPECT_WROTE_NOTHING();
    }
}

TEST_F(RegionTest, EachSetterRewritesOnlyItsField) {
    struct Case {
        const char *what;
        int32_t (*set)();
        // A text's span is its length plus the terminator, not the field's width: "B" covers 2
        // bytes at 68 and the empty text covers 1. The old characters beyond it stay in place.
        Span field;       // within the record
        const char *text; // expected text there, or null
    } cases[] = {
        {"name", [] { return Lib_setregionname("ABCDEFGHIJKL"); }, {0, 13}, "ABCDEFGHIJKL"},
        {"gray", [] { return Lib_setmemoryname(0, "GRAYMEM0.SYS"); }, {16, 13}, "GRAYMEM0.SYS"},
        {"binary", [] { return Lib_setmemoryname(1, "B"); }, {68, 2}, "B"},
        {"binary by any which", [] { return Lib_setmemoryname(9, "C"); }, {68, 2}, "C"},
        {"extra", [] { return Lib_setregionextra(""); }, {32, 1}, ""},
        {"level set 4", [] { return Lib_setregionlevelset(4); }, {48, 4}, nullptr},
        {"bounds", [] { return Lib_setregionbounds(0, 0, 511, 479); }, {52, 16}, nullptr},
        {"rect",
         [] {
             static const int32_t r[4] = {1, 2, 3, 4};
             return Lib_setregionrect(r);
         },
         {52, 16},
         nullptr},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Region 127 is the last slot, and planting it again for each row keeps one setter's
        // change out of the next row's check.
        make_current(127, valid_region());
        EXPECT_EQ(c.set(), 0);
        if (c.text) {
            EXPECT_EQ(text(region_at(127) + c.field.offset), c.text);
        }
        EXPECT_WROTE_ONLY({region_at(127) + c.field.offset, c.field.bytes});
        // The span must really differ from what was planted; staying within it could also be met
        // by writing nothing.
        EXPECT_FALSE(unchanged({region_at(127) + c.field.offset, c.field.bytes}));
    }
    // The last row's rectangle is still in place after the loop, and reading the record back
    // confirms which word is which side.
    RegionRecord r;
    ASSERT_EQ(Lib_getregionrecord(127, &r), 0);
    EXPECT_EQ(std::vector<int32_t>({r.left, r.top, r.right, r.bottom}),
              std::vector<int32_t>({1, 2, 3, 4}));
}

TEST_F(RegionTest, ASetterFailsOnAnotherBadFieldOfTheStoredRecord) {
    using Setter = int32_t (*)();
    // These setters get valid arguments, so a failure can come only from the spoilt field they
    // leave alone.
    Setter extra = [] { return Lib_setregionextra("Y"); };
    Setter levels = [] { return Lib_setregionlevelset(1); };
    Setter gray = [] { return Lib_setmemoryname(0, "GRAYMEM1.SYS"); };
    Setter bounds = [] { return Lib_setregionbounds(1, 1, 5, 5); };
    struct Case {
        const char *what;
        // A setter that would overwrite the spoilt field is left out of that row. With right at
        // 512, for example, bounds would replace the bad side and succeed.
        void (*spoil)(RegionRecord &);
        std::vector<Setter> setters; // each leaves the spoilt field as it is
    } cases[] = {
        {"level set 5", [](RegionRecord &r) { r.level_set = 5; }, {extra, gray, bounds}},
        {"13-byte name",
         [](RegionRecord &r) { std::strcpy(r.name, "ABCDEFGHIJKLM"); },
         {extra, levels, gray, bounds}},
        {"name without zero",
         [](RegionRecord &r) { std::memset(r.name, 'N', 16); },
         {extra, levels, gray, bounds}},
        {"rectangle past the image", [](RegionRecord &r) { r.right = 512; }, {extra, levels, gray}},
        {"binary name of 13",
         [](RegionRecord &r) { std::strcpy(r.binary_memory, "BIN_MEM5.SYSX"); },
         {extra, levels, gray, bounds}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        RegionRecord r = valid_region();
        c.spoil(r);
        make_current(3, r);
        // The setters can share one planted record because a refused call changes nothing.
        for (auto set : c.setters) EXPECT_EQ(set(), -1);
        EXPECT_WROTE_NOTHING();
    }
}

TEST_F(RegionTest, OwnChecksRejectBeforeTheRecordIsRead) {
    make_current(3, valid_region());
    EXPECT_EQ(Lib_setregionname("ABCDEFGHIJKLM"), -1);
    EXPECT_EQ(Lib_setmemoryname(1, "BIN_MEM0.SYS0"), -1);
    EXPECT_EQ(Lib_setregionlevelset(5), -1); // through the record's check
    EXPECT_EQ(Lib_setregionlevelset(-1), -1);
    EXPECT_EQ(Lib_setregionbounds(5, 0, 5, 10), -1);
    // Level sets 5 and -1 also fail without a size being asked for, so the record check reaches
    // the level set before the rectangle.
    EXPECT_EQ(host.codes(), std::vector<int32_t>{}); // no size asked for a flat rectangle
    EXPECT_WROTE_NOTHING();
}

TEST_F(RegionTest, BoundsAreCheckedThenCheckedAgainWithTheRecord) {
    make_current(3, valid_region());
    EXPECT_EQ(Lib_setregionbounds(0, 0, 511, 479), 0);
    // The first pair belongs to the setter's own rectangle check, the second to the check of the
    // whole record with the new bounds in it.
    EXPECT_EQ(host.codes(), (std::vector<int32_t>{317, 318, 317, 318}));
    int32_t l = 0, t = 0, r = 0, b = 0;
    Lib_getregionbounds(&l, &t, &r, &b);
    EXPECT_EQ(std::vector<int32_t>({l, t, r, b}), std::vector<int32_t>({0, 0, 511, 479}));
}

TEST_F(RegionTest, TheRectangleAloneSkipsTheRecordCheck) {
    RegionRecord spoilt = valid_region();
    // Sixteen N's fill the name without a terminator, which would make Lib_setregionbounds fail on
    // this region.
    std::memset(spoilt.name, 'N', 16);
    make_current(5, spoilt);
    const int32_t rect[4] = {0, 0, 511, 479};
    EXPECT_EQ(Lib_setregionrect(rect), 0);
    // One pair of size requests instead of two shows that the rectangle alone was checked.
    EXPECT_EQ(host.codes(), (std::vector<int32_t>{317, 318}));
    EXPECT_WROTE_ONLY({region_at(5) + 52, 16});
    int32_t back[4] = {};
    Lib_getregionrect(back);
    EXPECT_EQ(std::vector<int32_t>(back, back + 4), std::vector<int32_t>(rect, rect + 4));

    mark();
    // Bottom equals the image height of 480, one past the last row, so the rectangle check still
    // applies here.
    const int32_t outside[4] = {0, 0, 511, 480};
    EXPECT_EQ(Lib_setregionrect(outside), -1);
    EXPECT_WROTE_NOTHING();
}

TEST_F(RegionTest, LevelsGoToTheLevelSetTheRegionNames) {
    for (int32_t k : {0, 3}) {
        SCOPED_TRACE(k);
        RegionRecord r = valid_region();
        r.level_set = k;
        make_current(9, r);
        // The region supplies just the index. For set 3 this is 0x00DC + 804 = 0x0400.
        uint32_t set = LEVEL_SETS + LEVEL_SET_BYTES * uint32_t(k);
        EXPECT_EQ(Lib_setregionlevels(6, 255, 0), 0);
        // Mode and the two levels take the first 12 bytes of the set; the 256-byte table after
        // them must stay as it was.
        EXPECT_WROTE_ONLY({set, 12});
        EXPECT_EQ(std::vector<int32_t>({word(set), word(set + 4), word(set + 8)}),
                  std::vector<int32_t>({6, 255, 0}));
        int32_t m = -1, a = -1, b = -1;
        Lib_getregionlevels(&m, &a, &b);
        EXPECT_EQ(std::vector<int32_t>({m, a, b}), std::vector<int32_t>({6, 255, 0}));
    }
}

TEST_F(RegionTest, LevelsRejectedOrWithoutALevelSetWriteNothing) {
    struct Case {
        // The first four rows name an existing set but give a value out of range; the last three
        // give valid values but name no set.
        int32_t level_set, mode, a, b;
    } cases[] = {
        {1, 7, 0, 0},
        {1, -1, 0, 0},
        {1, 0, 256, 0},
        {1, 0, 0, -1},
        {4, 1, 1, 1}, // index 4 names no level set: it would cover the current
                      // region word
        {-1, 1, 1, 1},
        {1000, 1, 1, 1},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.level_set << " " << c.mode << " " << c.a << " " << c.b);
        RegionRecord r = valid_region();
        r.level_set = c.level_set;
        make_current(9, r);
        EXPECT_EQ(Lib_setregionlevels(c.mode, c.a, c.b), -1);
        EXPECT_WROTE_NOTHING();
    }
    // The getter needs the same index check, or it would read beyond the four sets. It leaves its
    // outputs alone when there is no set.
    for (int32_t k : {4, -1, 1000}) {
        RegionRecord r = valid_region();
        r.level_set = k;
        make_current(9, r);
        int32_t m = -7, a = -7, b = -7;
        Lib_getregionlevels(&m, &a, &b);
        EXPECT_EQ(std::vector<int32_t>({m, a, b}), std::vector<int32_t>(3, -7)) << k;
    }
}

TEST_F(RegionTest, TheRecordCheckAsksForTheImageSizeLast) {
    struct Case {
        const char *what;
        int32_t region;
        void (*spoil)(RegionRecord &);
    } cases[] = {
        {"region 128", 128, [](RegionRecord &) {}},
        {"name of 13", 0, [](RegionRecord &r) { std::strcpy(r.name, "ABCDEFGHIJKLM"); }},
        {"extra without zero", 0, [](RegionRecord &r) { std::memset(r.extra, 'E', 16); }},
        {"level set 5", 0, [](RegionRecord &r) { r.level_set = 5; }},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        RegionRecord r = valid_region();
        c.spoil(r);
        // Both the record and the region index are passed in, so no current region has to be
        // planted first.
        mark();
        EXPECT_EQ(Lib_setregionrecord(c.region, &r), -1);
        // An empty list means each of these faults was found before the rectangle needed the image
        // size.
        EXPECT_EQ(host.codes(), std::vector<int32_t>{});
        EXPECT_WROTE_NOTHING();
    }
}

} // namespace
