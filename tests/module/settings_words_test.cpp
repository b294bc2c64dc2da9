// The single-word settings: each setter writes its own four bytes or nothing, each getter
// reads its own offset.
// The case tables below are laid out by hand, one case a line.
// clang-format off
#include "tests/support/area_fixture.h"

namespace {

using Setter = int32_t (*)(int32_t);
using Plain = void (*)(int32_t);
using Getter = int32_t (*)();

// One setter call with its expected result. The offset is looked at only when the result is 0.
struct Ranged {
    const char *name;
    // The limit setters take an unsigned value, so their rows use a lambda that casts. There -1
    // becomes 4294967295 and fails the upper end instead of the lower one.
    Setter set;
    uint32_t offset;
    int32_t value, result;
};

// The ends of every range, one step beyond them, and the holes in the channel range.
const Ranged kRanged[] = {
    {"channel", Lib_setchannel, 0x001C, 0, 0},
    {"channel", Lib_setchannel, 0x001C, 7, 0},
    {"channel", Lib_setchannel, 0x001C, 8, -1},
    {"channel", Lib_setchannel, 0x001C, 9, -1},
    {"channel", Lib_setchannel, 0x001C, 10, 0},
    {"channel", Lib_setchannel, 0x001C, 11, 0},
    {"channel", Lib_setchannel, 0x001C, 12, -1},
    {"channel", Lib_setchannel, 0x001C, -1, -1},
    {"port", Lib_setport, 0x0078, 1, 0},
    {"port", Lib_setport, 0x0078, 2, -1},
    {"port", Lib_setport, 0x0078, -1, -1},
    {"span a", Lib_setspana, 0x00A8, 8, 0},
    {"span a", Lib_setspana, 0x00A8, 7, -1},
    {"span a", Lib_setspana, 0x00A8, 63, 0},
    {"span a", Lib_setspana, 0x00A8, 64, -1},
    {"span b", Lib_setspanb, 0x00AC, 8, 0},
    {"span b", Lib_setspanb, 0x00AC, 7, -1},
    {"span b", Lib_setspanb, 0x00AC, 63, 0},
    {"span b", Lib_setspanb, 0x00AC, 64, -1},
    {"span c", Lib_setspanc, 0x00B0, 2, 0},
    {"span c", Lib_setspanc, 0x00B0, 1, -1},
    {"span c", Lib_setspanc, 0x00B0, 63, 0},
    {"span c", Lib_setspanc, 0x00B0, 64, -1},
    {"output number", Lib_setoutputnumber, 0x00B4, 63, 0},
    {"output number", Lib_setoutputnumber, 0x00B4, 64, -1},
    {"output number", Lib_setoutputnumber, 0x00B4, -1, -1},
    {"switch", Lib_setswitch, 0x00C4, 0, 0},
    {"switch", Lib_setswitch, 0x00C4, 2, -1},
    {"region", Lib_setregion, 0x050C, 127, 0},
    {"region", Lib_setregion, 0x050C, 128, -1},
    {"region", Lib_setregion, 0x050C, -1, -1},
    {"count a", Lib_setcounta, 0x3B70, 1, 0},
    {"count a", Lib_setcounta, 0x3B70, 0, -1},
    {"count a", Lib_setcounta, 0x3B70, 16, 0},
    {"count a", Lib_setcounta, 0x3B70, 17, -1},
    {"count b", Lib_setcountb, 0x3B74, 16, 0},
    {"count b", Lib_setcountb, 0x3B74, 17, -1},
    {"index a", Lib_setindexa, 0x3B80, 15, 0},
    {"index a", Lib_setindexa, 0x3B80, 16, -1},
    {"index b", Lib_setindexb, 0x3DCC, 127, 0},
    {"index b", Lib_setindexb, 0x3DCC, 128, -1},
    {"word i", Lib_setwordi, 0x3DD0, 0, 0},
    {"word i", Lib_setwordi, 0x3DD0, INT32_MAX, 0},
    {"word i", Lib_setwordi, 0x3DD0, -1, -1},
    {"word h", Lib_setwordh, 0x3B78, 5, -1}, // the host's: never written
    {"limit a", [](int32_t v) { return Lib_setlimita(uint32_t(v)); }, 0x73D4, 199, -1},
    {"limit a", [](int32_t v) { return Lib_setlimita(uint32_t(v)); }, 0x73D4, 200, 0},
    {"limit a", [](int32_t v) { return Lib_setlimita(uint32_t(v)); }, 0x73D4, 32000, 0},
    {"limit a", [](int32_t v) { return Lib_setlimita(uint32_t(v)); }, 0x73D4, 32001, -1},
    {"limit a", [](int32_t v) { return Lib_setlimita(uint32_t(v)); }, 0x73D4, -1, -1},
    {"limit b", [](int32_t v) { return Lib_setlimitb(uint32_t(v)); }, 0x73D8, 499, -1},
    {"limit b", [](int32_t v) { return Lib_setlimitb(uint32_t(v)); }, 0x73D8, 500, 0},
    {"limit b", [](int32_t v) { return Lib_setlimitb(uint32_t(v)); }, 0x73D8, 32001, -1},
    {"limit c", [](int32_t v) { return Lib_setlimitc(uint32_t(v)); }, 0x73DC, 7999, -1},
    {"limit c", [](int32_t v) { return Lib_setlimitc(uint32_t(v)); }, 0x73DC, 8000, 0},
    {"limit c", [](int32_t v) { return Lib_setlimitc(uint32_t(v)); }, 0x73DC, 32000000, 0},
    {"limit c", [](int32_t v) { return Lib_setlimitc(uint32_t(v)); }, 0x73DC, 32000001, -1},
    {"limit c", [](int32_t v) { return Lib_setlimitc(uint32_t(v)); }, 0x73DC, INT32_MIN, -1},
};

TEST_F(AreaTest, RangedSettersWriteTheirWordOrNothing) {
    for (auto &c : kRanged) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.value);
        // Rows for the same setting follow one another, so without a new mark an earlier row's
        // store would be blamed on a later refusal.
        mark();
        EXPECT_EQ(c.set(c.value), c.result);
        if (c.result == 0) {
            EXPECT_EQ(word(c.offset), c.value);
            // Each setting is one 32-bit word, so a store that touched the neighbouring setting
            // would fail here.
            EXPECT_WROTE_ONLY({c.offset, 4});
        } else {
            EXPECT_WROTE_NOTHING();
        }
    }
}

TEST_F(AreaTest, PlainSettersStoreAnyValueInTheirWordAlone) {
    struct Case {
        // The two number setters return a result, unlike the others, so their lambdas check that
        // it is 0 and drop it to fit this type.
        Plain set;
        uint32_t offset;
    } cases[] = {
        {Lib_setworda, 0x0004}, {Lib_setwordb, 0x0008}, {Lib_setwordc, 0x000C},
        {Lib_setwordd, 0x0010}, {Lib_setworde, 0x0068}, {Lib_setwordf, 0x3B54},
        {Lib_setwordg, 0x3B68},
        {[](int32_t v) { EXPECT_EQ(Lib_setnumbera(v), 0); }, 0x3B10},
        {[](int32_t v) { EXPECT_EQ(Lib_setnumberb(v), 0); }, 0x3B2C},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.offset);
        // The lowest integer and -1 show that there is no range check, and 0x12345678 has four
        // different bytes, so a wrong byte order would show.
        for (int32_t v : {INT32_MIN, -1, 0x12345678}) {
            mark();
            c.set(v);
            EXPECT_EQ(word(c.offset), v);
            EXPECT_WROTE_ONLY({c.offset, 4});
        }
    }
}

TEST_F(AreaTest, GettersReadWhatTheHostHoldsAtTheirOffset) {
    struct Case {
        Getter get;
        uint32_t offset;
    } cases[] = {
        {Lib_getworda, 0x0004}, {Lib_getwordb, 0x0008}, {Lib_getwordc, 0x000C},
        {Lib_getwordd, 0x0010}, {Lib_getchannel, 0x001C}, {Lib_getworde, 0x0068},
        {Lib_getchoice, 0x006C}, {Lib_getprimarycode, 0x0070}, {Lib_getoutputcode, 0x0074},
        {Lib_getport, 0x0078}, {Lib_getspana, 0x00A8}, {Lib_getspanb, 0x00AC},
        {Lib_getspanc, 0x00B0}, {Lib_getoutputnumber, 0x00B4}, {Lib_getswitch, 0x00C4},
        {Lib_getregion, 0x050C}, {Lib_getnumbera, 0x3B10}, {Lib_getnumberb, 0x3B2C},
        {Lib_getwordf, 0x3B54}, {Lib_getwordg, 0x3B68}, {Lib_getcounta, 0x3B70},
        {Lib_getcountb, 0x3B74}, {Lib_getwordh, 0x3B78}, {Lib_getindexa, 0x3B80},
        {Lib_getindexb, 0x3DCC}, {Lib_getwordi, 0x3DD0},
        {[] { return int32_t(Lib_getlimita()); }, 0x73D4},
        {[] { return int32_t(Lib_getlimitb()); }, 0x73D8},
        {[] { return int32_t(Lib_getlimitc()); }, 0x73DC},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.offset);
        // The offset is part of the value, so each getter expects its own number: the channel at
        // 0x001C reads 0x8000001C. The set top bit makes it negative and outside the setters'
        // ranges, which shows that getters do not check or clamp.
        put(c.offset, int32_t(0x80000000u | c.offset)); // what the host wrote
        EXPECT_EQ(c.get(), int32_t(0x80000000u | c.offset));
    }
    // The limit getters return unsigned values, so the stored -2 comes back as 4294967294.
    put(0x73DC, -2);
    EXPECT_EQ(Lib_getlimitc(), 0xFFFFFFFEu);
}

TEST_F(AreaTest, WordsAreLittleEndianAtAnyAlignment) {
    // The area's start need not be word-aligned: the same bytes read the same from anywhere.
    lib_sharedarea = area() + 1;
    // With the start moved up one byte, offset 4 falls on byte 5 of the real area, an odd position
    // that the library must still write correctly.
    Lib_setworda(0x0A0B0C0D);
    const uint8_t expected[4] = {0x0D, 0x0C, 0x0B, 0x0A};
    // This looks at the bytes themselves, since a setter and getter that shared a wrong byte order
    // would still agree with each other.
    EXPECT_EQ(std::memcmp(area() + 5, expected, 4), 0);
    EXPECT_EQ(Lib_getworda(), 0x0A0B0C0D);
    EXPECT_WROTE_ONLY({5, 4});
}

TEST_F(AreaTest, ChoiceIgnoresAValueOutOfItsRange) {
    struct Case {
        // These setters return nothing, so a refused value can be noticed only by the word staying
        // as it was.
        Plain set;
        int32_t value;
        bool stored;
    } cases[] = {
        {Lib_setchoice, 2, true},     {Lib_setchoice, 3, false},     {Lib_setchoice, -1, false},
        {Lib_setchoicewide, 3, true}, {Lib_setchoicewide, 4, false}, {Lib_setchoicewide, 0, true},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.value);
        mark();
        c.set(c.value);
        if (c.stored) {
            // Both setters share the word at 0x006C. The plain one stops at 2 and the wide one at
            // 3, so the getter may return a value the plain one would refuse.
            EXPECT_EQ(Lib_getchoice(), c.value);
            EXPECT_WROTE_ONLY({0x006C, 4});
        } else {
            EXPECT_WROTE_NOTHING();
        }
    }
}

TEST_F(AreaTest, ARejectedCodeLeavesMinusOneInItsField) {
    struct Case {
        Setter set;
        int32_t code, result;
        uint32_t field;
        // Output codes 0 and 62 are copied to the output number, while 100 and 111 are not. The
        // primary code leaves the output number alone even for 62.
        bool also_number; // the output number takes the code too
    } cases[] = {
        {Lib_setoutputcode, 0, 0, 0x0074, true},     {Lib_setoutputcode, 62, 0, 0x0074, true},
        {Lib_setoutputcode, 63, -1, 0x0074, false},  {Lib_setoutputcode, 100, 0, 0x0074, false},
        {Lib_setoutputcode, 111, 0, 0x0074, false},  {Lib_setoutputcode, 103, -1, 0x0074, false},
        {Lib_setoutputcode, -1, -1, 0x0074, false},  {Lib_setprimarycode, 62, 0, 0x0070, false},
        {Lib_setprimarycode, 102, 0, 0x0070, false}, {Lib_setprimarycode, 110, 0, 0x0070, false},
        {Lib_setprimarycode, 103, -1, 0x0070, false}, {Lib_setprimarycode, 63, -1, 0x0070, false},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.field << " " << c.code);
        mark();
        EXPECT_EQ(c.set(c.code), c.result);
        // Unlike the ranged setters, a refusal here still writes: the old code is lost and -1
        // takes its place.
        EXPECT_EQ(word(c.field), c.result == 0 ? c.code : -1);
        if (c.also_number) {
            EXPECT_EQ(Lib_getoutputnumber(), c.code);
            EXPECT_WROTE_ONLY({c.field, 4}, {0x00B4, 4});
        } else {
            // For a refused output code the number at 0x00B4 keeps its earlier value, so it can
            // disagree with the code field.
            EXPECT_WROTE_ONLY({c.field, 4});
        }
    }
    // The last primary code tried was 63, which is refused, so the getter now reports -1.
    EXPECT_EQ(Lib_getprimarycode(), -1);
}

TEST_F(AreaTest, NamesTakeTwelveBytesAndKeepTheRestOfTheirField) {
    struct Case {
        int32_t (*set)(const char *);
        // The getter returns the address of the field inside the area, not a copy, so later
        // changes to the field show through it.
        char *(*get)();
        uint32_t offset;
        const char *text;
        int32_t result;
    } cases[] = {
        {Lib_setnamea, Lib_getnamea, 0x3B18, "GRAYMEM0.SYS", 0},
        {Lib_setnamea, Lib_getnamea, 0x3B18, "GRAYMEM0.SYS1", -1},
        {Lib_setnamea, Lib_getnamea, 0x3B18, "", 0},
        {Lib_setnameb, Lib_getnameb, 0x3B30, "AB", 0},
        {Lib_setnameb, Lib_getnameb, 0x3B30, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", -1},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.text);
        mark();
        EXPECT_EQ(c.set(c.text), c.result);
        EXPECT_EQ(c.get(), reinterpret_cast<char *>(area() + c.offset)); // the live field
        if (c.result == 0) {
            EXPECT_EQ(text(c.offset), c.text);
            // Only the text and its terminator are written: "AB" takes 3 bytes and the empty text
            // 1. What the field held beyond that stays.
            EXPECT_WROTE_ONLY({c.offset, uint32_t(std::strlen(c.text) + 1)});
        } else {
            EXPECT_WROTE_NOTHING();
        }
    }
}

TEST_F(AreaTest, TheLetterIsTheTextsFirstByte) {
    struct Case {
        const char *text;
        // Held as an unsigned byte so that octal 203 compares as 0x83 and not as a negative char.
        // The G after it is ignored, and an empty text stores its terminator, 0.
        uint8_t stored;
    } cases[] = {{"Q", 'Q'}, {"", 0}, {"\203G", 0x83}};
    for (auto &c : cases) {
        mark();
        Lib_setletter(c.text);
        EXPECT_EQ(area()[0x3DC4], c.stored);
        EXPECT_EQ(Lib_getletter(), reinterpret_cast<char *>(area() + 0x3DC4));
        // No terminator is written after the letter, so the byte that follows keeps its value.
        EXPECT_WROTE_ONLY({0x3DC4, 1});
    }
}

TEST_F(AreaTest, TheChannelPicksItsPairAtEveryCall) {
    struct Case {
        int32_t channel;
        Setter set;
        int32_t value, result;
        // A pair is the signed word followed by the level. Channels 0 to 3 start at 0x0020 and 4
        // to 7 at 0x0044, 8 bytes apart, so channel 5 has its signed word at 0x004C. Channels 10
        // and 11 start at 0x8008 and 0x8010.
        uint32_t offset;
    } cases[] = {
        {4, Lib_setchlevel, 255, 0, 0x0048},   {11, Lib_setchlevel, 255, 0, 0x8014},
        {3, Lib_setchlevel, 255, 0, 0x003C},   {0, Lib_setchlevel, 0, 0, 0x0024},
        {7, Lib_setchlevel, 1, 0, 0x0060},     {10, Lib_setchsigned, 127, 0, 0x8008},
        {0, Lib_setchsigned, -127, 0, 0x0020}, {5, Lib_setchsigned, 1, 0, 0x004C},
        {0, Lib_setchsigned, -128, -1, 0},     {0, Lib_setchsigned, 128, -1, 0},
        {0, Lib_setchlevel, 256, -1, 0},       {0, Lib_setchlevel, -1, -1, 0},
        // channels only the host can leave there
        {8, Lib_setchlevel, 1, -1, 0},         {9, Lib_setchsigned, 1, -1, 0},
        {12, Lib_setchlevel, 1, -1, 0},        {-1, Lib_setchsigned, 1, -1, 0},
        {INT32_MIN, Lib_setchlevel, 1, -1, 0}, {INT32_MAX, Lib_setchsigned, 1, -1, 0},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "channel " << c.channel << " value " << c.value);
        // The channel is planted directly because Lib_setchannel would refuse 8, 9 and the others
        // out of range. The setter must therefore check the stored channel again before it picks
        // an address.
        put(0x001C, c.channel);
        EXPECT_EQ(c.set(c.value), c.result);
        if (c.result == 0) {
            EXPECT_EQ(word(c.offset), c.value);
            // The row's setter decides which getter reads back the other end of the same pair.
            EXPECT_EQ(c.set == Lib_setchlevel ? Lib_getchlevel() : Lib_getchsigned(), c.value);
            EXPECT_WROTE_ONLY({c.offset, 4});
        } else {
            EXPECT_WROTE_NOTHING();
        }
    }
}

TEST_F(AreaTest, AChannelOutOfRangeReadsAsZero) {
    // These cover the hole at 8 and 9, one past the last channel, and negatives down to the lowest
    // integer.
    for (int32_t channel : {8, 9, 12, -1, INT32_MIN}) {
        put(0x001C, channel);
        // Zero is also a valid level and signed value, so a caller cannot tell a bad channel from
        // a stored zero.
        EXPECT_EQ(Lib_getchlevel(), 0);
        EXPECT_EQ(Lib_getchsigned(), 0);
    }
}

}  // namespace
