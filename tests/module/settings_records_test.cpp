// Records by index, the rectangles and the current port: every check before the first byte,
// then the whole record at its place in its table.
// The case tables below are laid out by hand, one case a line.
// clang-format off
#include "tests/support/area_fixture.h"

namespace {

using Setter = int32_t (*)(int32_t);
using Getter = int32_t (*)();

// Offsets count bytes from the start of the area. Two 20-byte ports end at 0x00A4. Four level sets
// of 268 bytes end at 0x050C, where the current region word sits, and 128 regions of 108 bytes end
// at 0x3B10. A record stored one slot too far would land on other settings.
constexpr uint32_t PORTS = 0x007C, LEVEL_SETS = 0x00DC, REGIONS = 0x0510;
// Sixteen entries of 36 bytes reach 0x3DC4, 128 of 108 bytes reach 0x73D4, and 128 of 24 bytes
// reach 0x7FE0.
constexpr uint32_t ENTRIES_A = 0x3B84, ENTRIES_B = 0x3DD4, ENTRIES_C = 0x73E0;

// The accepted base that the port rows spoil one field at a time. Option a is at its top, since 3
// is refused, and option b at its bottom, since -1 is refused. The last word may be negative.
PortSettings valid_port() { return {115200, 8, 2, 0, -7}; }

// Mode 6, level a 255 and level b 0 sit at the edge of their ranges: the rows below refuse 7, 256
// and -1.
LevelSet valid_level_set() {
    LevelSet s{6, 255, 0, {}};
    // Running down from 255 to 0 makes the 256 bytes all different, so a shifted or shortened copy
    // shows when the record is compared.
    for (int i = 0; i < 256; ++i) s.table[i] = uint8_t(255 - i);
    return s;
}

// Value initialisation zeroes the bytes after each text's terminator, which gives the later memcmp
// defined bytes to compare. Twelve characters is the longest text the check takes.
RegionRecord valid_region() {
    RegionRecord r{};
    std::strcpy(r.name, "ABCDEFGHIJKL");
    std::strcpy(r.gray_memory, "GRAYMEMf.SYS");
    std::strcpy(r.binary_memory, "BIN_MEMf.SYS");
    // A region record may hold 4 here although Lib_setlevelset refuses index 4: the record check
    // and the table of sets 0 to 3 have different ends.
    r.level_set = 4;
    // Right and bottom must stay below the image size, so 511 and 479 are the last that fit 512 by
    // 480. Left and top stay zero.
    r.right = 511, r.bottom = 479;
    return r;
}

// Word 4 must lie from 0 up to one below word 3, here 9 under 10. Words 2 and 5 are at their tops,
// 7 and 3600. The negative words show which positions take values below zero.
EntryA valid_a() { return {{-1, -2, 7, 10, 9, 3600, -3, -4, -5}}; }
EntryB valid_b() {
    EntryB e{};
    // Each word first gets its own negative value, -100 down to -126, so two swapped words would
    // be noticed. The next line then replaces the four words that have a range.
    for (int i = 0; i < 27; ++i) e.word[i] = -100 - i;
    e.word[1] = 50, e.word[2] = 13, e.word[3] = 9, e.word[4] = 0;
    return e;
}
// The extremes of int32_t pass here, and the rejected entry c rows fail on their index alone.
EntryC valid_c() { return {{INT32_MIN, -1, 0, 1, 2, INT32_MAX}}; }

// One record setter's call: its result, and where the record lands when it is stored.
struct Store {
    const char *what;
    // A lambda without captures converts to this plain function pointer, so each row builds its
    // own record and nothing carries over between rows.
    int32_t (*call)();
    int32_t result;
    // Rejected rows leave both at zero, and the test reads them only when the result is 0.
    uint32_t offset = 0, bytes = 0; // where a stored record lands
};

// A rejected row starts from a valid record or index and spoils one thing, so its -1 has one
// possible cause. Tables are tried at their last slot and one past it: level set 3 lands at 0x00DC
// + 804 = 0x0400. The 39 B's leave the last byte of the 40-byte field zero, so that row fails on
// length, while 16 E's fill the extra field and leave no terminator.
const Store kStores[] = {
    {"port 1", [] { auto s = valid_port(); return Lib_setportsettings(1, &s); }, 0, PORTS + 20, 20},
    {"port 0", [] { auto s = valid_port(); return Lib_setportsettings(0, &s); }, 0, PORTS, 20},
    {"port 2", [] { auto s = valid_port(); return Lib_setportsettings(2, &s); }, -1},
    {"port -1", [] { auto s = valid_port(); return Lib_setportsettings(-1, &s); }, -1},
    {"baud 9601", [] { auto s = valid_port(); s.baud_rate = 9601; return Lib_setportsettings(0, &s); }, -1},
    {"baud 0", [] { auto s = valid_port(); s.baud_rate = 0; return Lib_setportsettings(0, &s); }, -1},
    {"bits 4", [] { auto s = valid_port(); s.data_bits = 4; return Lib_setportsettings(0, &s); }, -1},
    {"bits 0", [] { auto s = valid_port(); s.data_bits = 0; return Lib_setportsettings(0, &s); }, -1},
    {"option a 3", [] { auto s = valid_port(); s.option_a = 3; return Lib_setportsettings(0, &s); }, -1},
    {"option b -1", [] { auto s = valid_port(); s.option_b = -1; return Lib_setportsettings(0, &s); }, -1},

    {"level set 3", [] { auto s = valid_level_set(); return Lib_setlevelset(3, &s); }, 0,
     LEVEL_SETS + 3 * 268, 268},
    {"level set 4", [] { auto s = valid_level_set(); return Lib_setlevelset(4, &s); }, -1},
    {"mode 7", [] { auto s = valid_level_set(); s.mode = 7; return Lib_setlevelset(0, &s); }, -1},
    {"level a 256", [] { auto s = valid_level_set(); s.level_a = 256; return Lib_setlevelset(0, &s); }, -1},
    {"level b -1", [] { auto s = valid_level_set(); s.level_b = -1; return Lib_setlevelset(0, &s); }, -1},

    {"region 127", [] { auto r = valid_region(); return Lib_setregionrecord(127, &r); }, 0,
     REGIONS + 127 * 108, 108},
    {"region 128", [] { auto r = valid_region(); return Lib_setregionrecord(128, &r); }, -1},
    {"name of 13", [] { auto r = valid_region(); std::strcpy(r.name, "GRAYMEM0.SYS1"); return Lib_setregionrecord(0, &r); }, -1},
    {"gray name of 13", [] { auto r = valid_region(); std::strcpy(r.gray_memory, "GRAYMEM0.SYS1"); return Lib_setregionrecord(0, &r); }, -1},
    {"extra of 13", [] { auto r = valid_region(); std::strcpy(r.extra, "GRAYMEM0.SYS1"); return Lib_setregionrecord(0, &r); }, -1},
    {"binary name of 39", [] { auto r = valid_region(); std::memset(r.binary_memory, 'B', 39); return Lib_setregionrecord(0, &r); }, -1},
    {"extra without zero", [] { auto r = valid_region(); std::memset(r.extra, 'E', 16); return Lib_setregionrecord(0, &r); }, -1},
    {"level set 5", [] { auto r = valid_region(); r.level_set = 5; return Lib_setregionrecord(0, &r); }, -1},
    {"level set -1", [] { auto r = valid_region(); r.level_set = -1; return Lib_setregionrecord(0, &r); }, -1},
    {"bottom 480", [] { auto r = valid_region(); r.bottom = 480; return Lib_setregionrecord(0, &r); }, -1},

    {"entry a 15", [] { auto e = valid_a(); return Lib_setentrya(15, &e); }, 0, ENTRIES_A + 15 * 36, 36},
    {"entry a 16", [] { auto e = valid_a(); return Lib_setentrya(16, &e); }, -1},
    {"word 4 = word 3", [] { auto e = valid_a(); e.word[4] = e.word[3]; return Lib_setentrya(0, &e); }, -1},
    {"word 4 -1", [] { auto e = valid_a(); e.word[4] = -1; return Lib_setentrya(0, &e); }, -1},
    {"a word 2 8", [] { auto e = valid_a(); e.word[2] = 8; return Lib_setentrya(0, &e); }, -1},
    {"a word 5 3601", [] { auto e = valid_a(); e.word[5] = 3601; return Lib_setentrya(0, &e); }, -1},

    {"entry b 127", [] { auto e = valid_b(); return Lib_setentryb(127, &e); }, 0, ENTRIES_B + 127 * 108, 108},
    {"entry b 128", [] { auto e = valid_b(); return Lib_setentryb(128, &e); }, -1},
    {"kind 4", [] { auto e = valid_b(); e.word[2] = 4; return Lib_setentryb(0, &e); }, -1},
    {"kind 0", [] { auto e = valid_b(); e.word[2] = 0; return Lib_setentryb(0, &e); }, -1},
    {"b word 4 -1", [] { auto e = valid_b(); e.word[4] = -1; return Lib_setentryb(0, &e); }, -1},
    {"b word 3 10", [] { auto e = valid_b(); e.word[3] = 10; return Lib_setentryb(0, &e); }, -1},
    {"b word 3 0", [] { auto e = valid_b(); e.word[3] = 0; return Lib_setentryb(0, &e); }, -1},
    {"b word 1 51", [] { auto e = valid_b(); e.word[1] = 51; return Lib_setentryb(0, &e); }, -1},
    {"b word 1 0", [] { auto e = valid_b(); e.word[1] = 0; return Lib_setentryb(0, &e); }, -1},

    {"entry c 127", [] { auto e = valid_c(); return Lib_setentryc(127, &e); }, 0, ENTRIES_C + 127 * 24, 24},
    {"entry c 128", [] { auto e = valid_c(); return Lib_setentryc(128, &e); }, -1},
    {"entry c -1", [] { auto e = valid_c(); return Lib_setentryc(-1, &e); }, -1},
};

TEST_F(AreaTest, RecordSettersStoreTheWholeRecordOrNothing) {
    for (auto &s : kStores) {
        SCOPED_TRACE(s.what);
        // Marking before the call limits the write check to this row, since earlier rows have
        // already stored records.
        mark();
        EXPECT_EQ(s.call(), s.result);
        if (s.result == 0) {
            EXPECT_WROTE_ONLY({s.offset, s.bytes});
        } else {
            // A record refused on a late field must not leave its earlier fields behind in the
            // area.
            EXPECT_WROTE_NOTHING();
        }
    }
}

TEST_F(AreaTest, RecordsComeBackAsStored) {
    auto port = valid_port();
    auto set = valid_level_set();
    auto region = valid_region();
    auto a = valid_a();
    auto b = valid_b();
    auto c = valid_c();
    // The six records are stored before any is read back, so a setter that spilled into another
    // stored record would spoil a comparison below.
    ASSERT_EQ(Lib_setportsettings(1, &port), 0);
    ASSERT_EQ(Lib_setlevelset(2, &set), 0);
    ASSERT_EQ(Lib_setregionrecord(64, &region), 0);
    ASSERT_EQ(Lib_setentrya(15, &a), 0);
    ASSERT_EQ(Lib_setentryb(127, &b), 0);
    ASSERT_EQ(Lib_setentryc(127, &c), 0);
    // Little-endian words in the area.
    EXPECT_EQ(area()[PORTS + 20], 0x00);
    // 115200 is 0x0001C200, so its bytes in the area run 00, C2, 01, 00. Port 1 starts 20 bytes
    // into the table.
    EXPECT_EQ(area()[PORTS + 21], 0xC2);
    EXPECT_EQ(area()[PORTS + 22], 0x01);

    PortSettings port2{};
    LevelSet set2{};
    RegionRecord region2{};
    EntryA a2{};
    EntryB b2{};
    EntryC c2{};
    // The stores above changed the area, so a new mark is needed to show that the getters only
    // read.
    mark();
    EXPECT_EQ(Lib_getportsettings(1, &port2), 0);
    EXPECT_EQ(Lib_getlevelset(2, &set2), 0);
    EXPECT_EQ(Lib_getregionrecord(64, &region2), 0);
    EXPECT_EQ(Lib_getentrya(15, &a2), 0);
    EXPECT_EQ(Lib_getentryb(127, &b2), 0);
    EXPECT_EQ(Lib_getentryc(127, &c2), 0);
    EXPECT_WROTE_NOTHING();
    // Comparing whole records covers the bytes after the terminators and the words without a
    // range, not just the checked fields.
    EXPECT_EQ(std::memcmp(&port, &port2, sizeof port), 0);
    EXPECT_EQ(std::memcmp(&set, &set2, sizeof set), 0);
    EXPECT_EQ(std::memcmp(&region, &region2, sizeof region), 0);
    EXPECT_EQ(std::memcmp(&a, &a2, sizeof a), 0);
    EXPECT_EQ(std::memcmp(&b, &b2, sizeof b), 0);
    EXPECT_EQ(std::memcmp(&c, &c2, sizeof c), 0);
}

TEST_F(AreaTest, RecordGettersOutOfRangeWriteNothing) {
    struct Case {
        const char *what;
        // The untyped pointer lets one signature serve six record types; each lambda casts it back
        // to the type its getter takes.
        int32_t (*get)(void *);
        size_t bytes;
    } cases[] = {
        {"port 2", [](void *p) { return Lib_getportsettings(2, static_cast<PortSettings *>(p)); }, sizeof(PortSettings)},
        {"level set 4", [](void *p) { return Lib_getlevelset(4, static_cast<LevelSet *>(p)); }, sizeof(LevelSet)},
        {"region 128", [](void *p) { return Lib_getregionrecord(128, static_cast<RegionRecord *>(p)); }, sizeof(RegionRecord)},
        {"region -1", [](void *p) { return Lib_getregionrecord(-1, static_cast<RegionRecord *>(p)); }, sizeof(RegionRecord)},
        {"entry a 16", [](void *p) { return Lib_getentrya(16, static_cast<EntryA *>(p)); }, sizeof(EntryA)},
        {"entry b 128", [](void *p) { return Lib_getentryb(128, static_cast<EntryB *>(p)); }, sizeof(EntryB)},
        {"entry c 128", [](void *p) { return Lib_getentryc(128, static_cast<EntryC *>(p)); }, sizeof(EntryC)},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The 0xEE fill tells an untouched buffer from one that was zeroed or partly filled before
        // the index was refused.
        std::vector<uint8_t> out(c.bytes, 0xEE);
        EXPECT_EQ(c.get(out.data()), -1);
        EXPECT_EQ(out, std::vector<uint8_t>(c.bytes, 0xEE));
    }
}

// ---- Rectangles -----------------------------------------------------------------------

struct RectCase {
    int32_t left, top, right, bottom, result;
    // The order matters as well as the content, because a failed width check must stop before the
    // height is asked for.
    std::vector<int32_t> asked; // services, in order
};

// With an image of 512 by 480, the sides are compared with zero and with each other first, then
// right with the width, then bottom with the height. So 0,0,511,480 asks 317 and 318 before it
// fails, and 6,0,5,10 asks nothing.
const RectCase kImageRects[] = {
    {0, 0, 511, 479, 0, {317, 318}},
    {0, 0, 512, 479, -1, {317}}, // right = width: the height is never asked
    {0, 0, 511, 480, -1, {317, 318}},
    {5, 0, 5, 10, -1, {}}, // left = right: no size asked
    {-1, 0, 5, 10, -1, {}},
    {0, -1, 5, 10, -1, {}},
    {0, 10, 5, 10, -1, {}},
    {6, 0, 5, 10, -1, {}},
};

TEST_F(AreaTest, TheImageRectangleAsksTheSizeOnlyWhenNeeded) {
    for (auto &c : kImageRects) {
        SCOPED_TRACE(testing::Message() << c.left << "," << c.top << "," << c.right << "," << c.bottom);
        // The mark also clears the recorded service codes, so the list below belongs to this call
        // alone.
        mark();
        EXPECT_EQ(Lib_setimagerect(c.left, c.top, c.right, c.bottom), c.result);
        EXPECT_EQ(host.codes(), c.asked);
        if (c.result == 0) {
            EXPECT_WROTE_ONLY({0x7FF8, 16});
            // The value -9 occurs in no row, so an output the getter failed to fill would stand
            // out.
            int32_t l = -9, t = -9, r = -9, b = -9;
            Lib_getimagerect(&l, &t, &r, &b);
            EXPECT_EQ(std::vector<int32_t>({l, t, r, b}),
                      std::vector<int32_t>({c.left, c.top, c.right, c.bottom}));
        } else {
            EXPECT_WROTE_NOTHING();
        }
        // The record check makes the same calls in the same order.
        RegionRecord rec = valid_region();
        // Just the rectangle changes in an otherwise valid record, so the result and the services
        // asked depend on the same four numbers as above.
        rec.left = c.left, rec.top = c.top, rec.right = c.right, rec.bottom = c.bottom;
        mark();
        EXPECT_EQ(Lib_setregionrecord(0, &rec), c.result);
        EXPECT_EQ(host.codes(), c.asked);
    }
}

TEST_F(AreaTest, TheImageRectangleFollowsTheImageSizeNotTheScreen) {
    host.answer(317, 640);
    host.answer(318, 400);
    // A screen width of 100 would refuse a right side of 639, so the success below shows that
    // service 326 plays no part here.
    host.answer(326, 100);
    EXPECT_EQ(Lib_setimagerect(0, 0, 639, 399), 0);
    EXPECT_EQ(Lib_setimagerect(0, 0, 639, 400), -1);
}

TEST_F(AreaTest, TheScreenRectangleUsesTheScreenSizeWithItsFallback) {
    EXPECT_EQ(Lib_setscreenrect(0, 0, 511, 479), 0);
    EXPECT_EQ(host.codes(), (std::vector<int32_t>{326, 327}));
    EXPECT_WROTE_ONLY({0x7FE8, 16});
    int32_t l = -9, t = -9, r = -9, b = -9;
    Lib_getscreenrect(&l, &t, &r, &b);
    EXPECT_EQ(std::vector<int32_t>({l, t, r, b}), std::vector<int32_t>({0, 0, 511, 479}));

    // When the screen services are unsupported, each falls back on its image counterpart: 326 on
    // 317 and 327 on 318.
    host.answer(326, SERVICE_UNSUPPORTED);
    host.answer(327, SERVICE_UNSUPPORTED);
    mark();
    // Right equals the fallback width of 512, so the call fails before 327 is asked.
    EXPECT_EQ(Lib_setscreenrect(1, 1, 512, 2), -1);
    EXPECT_EQ(host.codes(), (std::vector<int32_t>{326, 317}));
    mark();
    EXPECT_EQ(Lib_setscreenrect(1, 1, 2, 479), 0);
    EXPECT_EQ(host.codes(), (std::vector<int32_t>{326, 317, 327, 318}));
    mark();
    // Left equals right, which is refused before any size is needed, with or without the fallback.
    EXPECT_EQ(Lib_setscreenrect(2, 1, 2, 479), -1);
    EXPECT_EQ(host.codes(), std::vector<int32_t>{});
    EXPECT_WROTE_NOTHING();
}

// ---- The current port -----------------------------------------------------------------

class PortTest : public AreaTest {
protected:
    void make_current(int32_t port, const PortSettings &s) {
        // The record goes straight into the area as the host would write it, which lets the tests
        // plant values the setters refuse. These writes count as the host's, so the write checks
        // that follow see just the setter's.
        put_bytes(PORTS + 20 * uint32_t(port), &s, sizeof s);
        put(0x0078, port);
    }
};

TEST_F(PortTest, EachSetterRewritesItsWordOfTheCurrentPort) {
    struct Case {
        Setter set;
        Getter get;
        int32_t value, result;
        // Index of the setter's word within the five-word record, from baud rate at 0 to option c
        // at 4.
        uint32_t word;
    } cases[] = {
        {Lib_setbaudrate, Lib_getbaudrate, 1200, 0, 0},
        {Lib_setbaudrate, Lib_getbaudrate, 9601, -1, 0},
        {Lib_setbaudrate, Lib_getbaudrate, 0, -1, 0},
        {Lib_setdatabits, Lib_getdatabits, 5, 0, 1},
        {Lib_setdatabits, Lib_getdatabits, 9, -1, 1},
        {Lib_setportoptiona, Lib_getportoptiona, 0, 0, 2},
        {Lib_setportoptiona, Lib_getportoptiona, 3, -1, 2},
        {Lib_setportoptionb, Lib_getportoptionb, 2, 0, 3},
        {Lib_setportoptionb, Lib_getportoptionb, -1, -1, 3},
        {Lib_setportoptionc, Lib_getportoptionc, INT32_MIN, 0, 4},
    };
    for (int32_t port : {0, 1}) {
        for (auto &c : cases) {
            SCOPED_TRACE(testing::Message() << "port " << port << " value " << c.value);
            // Planting the record again before each case undoes the previous setter. Its values
            // differ from those the accepted cases write, so a setter that did nothing would fail.
            make_current(port, {9600, 7, 1, 1, 5});
            // For option c of port 1 this gives 0x007C + 20 + 16 = 0x00A0.
            uint32_t at = PORTS + 20 * uint32_t(port) + 4 * c.word;
            EXPECT_EQ(c.set(c.value), c.result);
            if (c.result == 0) {
                EXPECT_EQ(word(at), c.value);
                EXPECT_EQ(c.get(), c.value);
                EXPECT_WROTE_ONLY({at, 4});
            } else {
                EXPECT_WROTE_NOTHING();
            }
        }
    }
}

TEST_F(PortTest, ASetterFailsOnAnotherBadWordOfTheStoredRecord) {
    make_current(1, {9600, 9, 1, 1, 5}); // data bits the host left at 9
    // The new baud rate is valid, but the setter checks the whole record with that word in place,
    // and data bits of 9 still fail.
    EXPECT_EQ(Lib_setbaudrate(115200), -1);
    EXPECT_EQ(Lib_setportoptionc(0), -1);
    EXPECT_WROTE_NOTHING();
    make_current(1, {9601, 8, 1, 1, 5});
    EXPECT_EQ(Lib_setdatabits(8), -1);
    // The check sees the record after the replacement, so the bad baud rate is already gone when
    // it runs.
    EXPECT_EQ(Lib_setbaudrate(115200), 0); // mends the bad word itself
    EXPECT_EQ(Lib_getbaudrate(), 115200);
}

TEST_F(PortTest, APortTheHostLeftOutOfRangeReadsAsZeroAndTakesNothing) {
    for (int32_t port : {2, -1, INT32_MAX}) {
        SCOPED_TRACE(port);
        // Port 0 holds a valid record, so a setter that fell back on it would succeed and a getter
        // would return its values instead of zero.
        make_current(0, {9600, 7, 1, 1, 5});
        put(0x0078, port);
        EXPECT_EQ(Lib_setbaudrate(1200), -1);
        EXPECT_EQ(Lib_setdatabits(8), -1);
        EXPECT_EQ(Lib_setportoptiona(1), -1);
        EXPECT_EQ(Lib_setportoptionb(1), -1);
        EXPECT_EQ(Lib_setportoptionc(1), -1);
        EXPECT_WROTE_NOTHING();
        EXPECT_EQ(Lib_getbaudrate(), 0);
        EXPECT_EQ(Lib_getdatabits(), 0);
        EXPECT_EQ(Lib_getportoptiona(), 0);
        EXPECT_EQ(Lib_getportoptionb(), 0);
        EXPECT_EQ(Lib_getportoptionc(), 0);
    }
}

}  // namespace
