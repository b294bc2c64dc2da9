// The formatted-output engine: its own flag order, precision on integers, fill and sign
// placement and floating-point conversions, one table of (format, arguments, text, count);
// agreement with snprintf where the two rule sets coincide; the console stream.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "host/host.h"
#include "text/engine.h"
#include "text/text.h"
#include "tolvan/seam/test_host.h"

namespace {

using Arg = std::variant<int32_t, double, const char *>;

// Lib_printbuf with the arguments of a table row (at most two; a first of two is a width or a
// precision).
int32_t print(char *buffer, const char *format, const std::vector<Arg> &args) {
    if (args.empty()) return Lib_printbuf(buffer, format);
    if (args.size() == 2) {
        int32_t first = std::get<int32_t>(args[0]);
        return std::visit([&](auto a) { return Lib_printbuf(buffer, format, first, a); }, args[1]);
    }
    return std::visit([&](auto a) { return Lib_printbuf(buffer, format, a); }, args[0]);
}

struct Case {
    const char *format;
    std::vector<Arg> args;
    std::string text;
    int32_t count;
};

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

const Case kCases[] = {
    // Flags: one order only; a flag out of it is the conversion letter and takes nothing.
    {"%04d", {-7}, "-007", 4},
    {"%+d", {5}, "+5", 2},
    {"%+d", {0}, "0", 1},
    {"%-03d", {7}, "700", 3},
    {"%+-5d%d", {7}, "-5d7", 4},
    {"%0+5d%d", {7}, "+5d7", 4},
    {"%#6x", {255}, "0x    ff", 8},
    {"%-#6X", {255}, "0XFF    ", 8},
    {"%#06o", {8}, "0000010", 7},
    {"%+06d", {42}, "+00042", 6},
    // Width and precision, from the format or from the arguments.
    {"%*d", {5, 42}, "   42", 5},
    {"%.*s", {2, "abcdef"}, "ab", 2},
    {"%7.*f", {1, 2.26}, "    2.3", 7},
    {"%.2d", {12345}, "12", 2},
    {"%.2d", {-12345}, "-1", 2},
    {"%.3s", {"abcdef"}, "abc", 3},
    {"%-5s|", {"ab"}, "ab   |", 6},
    {"%3c", {0}, "   ", 3},
    {"%c", {'A' + 256}, "A", 1},
    {"%.0c", {'A'}, "", 0},
    {"%5%", {}, "%", 1},
    {"%q%d", {3}, "q3", 2},
    // Sizes: 32-bit by default, 16-bit with h.
    {"%x", {-1}, "ffffffff", 8},
    {"%lX", {-1}, "FFFFFFFF", 8},
    {"%o", {-1}, "37777777777", 11},
    {"%u", {-1}, "4294967295", 10},
    {"%d", {INT32_MIN}, "-2147483648", 11},
    {"%hd", {65536 + 5}, "5", 1},
    {"%hd", {-(65536 + 5)}, "-65541", 6},
    {"%hu", {-1}, "65535", 5},
    {"%hx", {0x12345}, "2345", 4},
    {"%ho", {-1}, "177777", 6},
    // Fixed conversion: half a unit added, then digits cut; always a point.
    {"%f", {3.14159}, "3.141590", 8},
    {"%.2f", {-2.5}, "-2.50", 5},
    {"%+.2f", {0.0}, "+0.00", 5},
    {"%.0f", {3.0}, "3.", 2},
    {"%09.2f", {-1.005}, "-00001.00", 9},
    {"%f", {4294967296.5}, "4294967296.500000", 17},
    {"%.1f", {1e18}, "1000000000000000000.0", 21},
    {"%f", {1e20}, "1.000000e+20", 12},
    {"%.3f", {kInf}, "inf", 3},
    {"%+f", {kInf}, "+inf", 4},
    {"%f", {-kInf}, "-inf", 4},
    {"%F", {kNaN}, "nan", 3},
    // Exponent conversion: exponent truncated toward zero, asterisks beyond 308.
    {"%e", {12345.0}, "1.234500e+04", 12},
    {"%+.2E", {12345.0}, "+1.23E+04", 9},
    {"%e", {2e200}, "2.000000e+200", 13},
    {"%e", {0.5}, "0.500000e+00", 12},
    {"%e", {0.05}, "0.500000e-01", 12},
    {"%e", {-0.0}, "0.000000e+00", 12},
    {"%e", {1e-308}, "1.000000e-308", 13},
    {"%e", {1e-309}, "*.******e***", 12},
    {"%+.1E", {-1e-320}, "*.*E***", 7},
    {"%e", {9.9999999}, "1.000000e+01", 12},
    {"%.0e", {-9.7}, "-1.e+01", 7},
    {"%E", {-kInf}, "-INF", 4},
    {"%e", {kNaN}, "nan", 3},
    // %g: the fixed text unless longer than the precision as written plus 7.
    {"%g", {1.5}, "1.500000e+00", 12},
    {"%.2g", {1.5}, "1.50", 4},
    {"%.2g", {1.2345e8}, "1.23e+08", 8},
    {"%.2G", {123456.0}, "123456.00", 9},
    {"%.2G", {1234567.0}, "1.23E+06", 8},
    // A conversion's text stops at the end of the 80-byte scratch; the field still fills.
    {"%.100f", {1.0}, "1." + std::string(77, '0'), 79},
    {"%.*e", {200, 1.0}, "1." + std::string(77, '0'), 79},
    {"%100d", {5}, std::string(99, ' ') + "5", 100},
    // The exponent after fraction digits that reach the end of the scratch: whole while it
    // fits, cut with them where it does not.
    {"%.*e", {73, 1.0}, "1." + std::string(73, '0') + "e+00", 79},
    {"%.*e", {74, -1.0}, "-1." + std::string(74, '0') + "e+", 79},
    {"%.*E", {76, 1e-320}, "*." + std::string(76, '*') + "E", 79},
    // Texts written straight into the buffer: left-justified fill after them, and none past
    // the terminator (the table checks the byte after it).
    {"%-14e|", {1.5}, "1.500000e+00  |", 15},
    {"%-010.2f|", {-2.5}, "-2.5000000|", 11},
    {"%.50f", {0.5}, "0.5" + std::string(49, '0'), 52},
    // A format that ends inside a specification ends the output there.
    {"ab%", {}, "ab", 2},
    {"ab%-#+07.3l", {}, "ab", 2},
};

TEST(Printbuf, Table) {
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.format);
        char buffer[160];
        std::memset(buffer, 0x55, sizeof buffer);
        int32_t count = print(buffer, c.format, c.args);
        EXPECT_EQ(std::string(buffer), c.text);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(buffer[c.text.size() + 1], 0x55) << "written past the terminator";
    }
}

TEST(Converters, Inttext) {
    struct Row {
        int32_t value, base, sign_mode, long_flag, upper;
        const char *text;
    } rows[] = {
        {255, 16, 0, 1, 1, "FF"},
        {-1, 8, 1, 1, 0, "37777777777"}, // octal and hex keep the pattern even when signed
        {-1, 16, 1, 0, 0, "-1"},         // 16-bit signed: the whole value's magnitude
        {7, 10, 2, 1, 0, "+7"},
        {0, 10, 2, 1, 0, "0"},
        {123, 0, 1, 1, 0, "123"}, // a base other than 8 or 16 is decimal
        {-5, 1, 1, 1, 0, "-5"},
    };
    for (const Row &r : rows) {
        char buffer[16];
        char *end = Lib_inttext(r.value, buffer, r.base, r.sign_mode, r.long_flag, r.upper);
        EXPECT_EQ(std::string(buffer), r.text) << r.value << " base " << r.base;
        EXPECT_EQ(end, buffer + std::strlen(r.text));
        EXPECT_EQ(*end, '\0');
    }
}

TEST(Converters, NegativePrecisionMeansSix) {
    char buffer[32];
    EXPECT_STREQ(Lib_fixedtext(-1.25, buffer, -3, 1), "-1.250000");
    EXPECT_STREQ(Lib_exptext(1.25, buffer, -1, 2, 1), "+1.250000E+00");
    EXPECT_STREQ(Lib_fixedtext(2.5, buffer, 0, 0), "3.");
}

// Where both rule sets agree: integers with a width and '-' or '0' alone, strings with a
// width and a precision, characters other than 0.
TEST(Printbuf, AgreesWithSnprintf) {
    std::mt19937 random(20261222);
    const int32_t edges[] = {0, 1, -1, 9, -10, 255, 65535, 65536, INT32_MAX, INT32_MIN};
    const char *const letters = "duxXo";
    for (int i = 0; i < 20000; ++i) {
        std::string format = "<%";
        int kind = int(random() % 7);
        int flag = int(random() % 3);
        if (flag == 1) format += '-';
        if (flag == 2 && kind < 5) format += '0';
        if (random() % 4) format += std::to_string(random() % 24);
        char ours[256], theirs[256];
        int32_t count;
        int expected;
        if (kind < 5) {
            format += letters[kind];
            format += '>';
            int32_t v = random() % 3 ? int32_t(random()) : edges[random() % 10];
            count = Lib_printbuf(ours, format.c_str(), v);
            expected = std::snprintf(theirs, sizeof theirs, format.c_str(), v);
        } else if (kind == 5) {
            if (random() % 2) format += "." + std::to_string(random() % 12);
            format += "s>";
            std::string text(random() % 16, 'a' + char(random() % 26));
            count = Lib_printbuf(ours, format.c_str(), text.c_str());
            expected = std::snprintf(theirs, sizeof theirs, format.c_str(), text.c_str());
        } else {
            format += "c>";
            int c = 1 + int(random() % 255);
            count = Lib_printbuf(ours, format.c_str(), c);
            expected = std::snprintf(theirs, sizeof theirs, format.c_str(), c);
        }
        ASSERT_EQ(count, expected) << format;
        ASSERT_EQ(std::memcmp(ours, theirs, size_t(expected) + 1), 0) << format;
    }
}

// Integers of every length in every base, at the edges where their length changes, and the
// fills around them: the engine finds all digit places at once and starts at the first
// significant one, so each length is a case of its own.
TEST(Printbuf, IntegersOfEveryLengthAgreeWithSnprintf) {
    std::vector<int32_t> values = {INT32_MIN, INT32_MAX};
    for (int k = 0; k < 32; ++k)
        for (int delta : {-1, 0, 1}) values.push_back(int32_t((uint32_t(1) << k) + delta));
    for (int64_t ten = 1; ten <= 1000000000; ten *= 10)
        for (int delta : {-1, 0, 1}) {
            values.push_back(int32_t(ten + delta));
            values.push_back(int32_t(-ten - delta));
        }
    const char *const formats[] = {"%d",      "%u",      "%x",     "%X",      "%o",    "<%12d>",
                                   "<%-12x>", "<%012o>", "<%-3u>", "<%012d>", "%d%u%x"};
    for (const char *format : formats) {
        for (int32_t v : values) {
            char ours[64], theirs[64];
            int32_t count = Lib_printbuf(ours, format, v, v, v);
            int expected = std::snprintf(theirs, sizeof theirs, format, v, v, v);
            ASSERT_EQ(count, expected) << format << " of " << v;
            ASSERT_STREQ(ours, theirs) << format << " of " << v;
        }
    }
}

// The fixed and exponent texts as the double loop of their definition gives them, one digit a
// step; the converters find most digits otherwise, exactly once the fraction allows it.
double tenth_power(int p) { // as the converters take 10^-p: literals up to 22, else pow
    static const double small[] = {1e0,   1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7,
                                   1e-8,  1e-9,  1e-10, 1e-11, 1e-12, 1e-13, 1e-14, 1e-15,
                                   1e-16, 1e-17, 1e-18, 1e-19, 1e-20, 1e-21, 1e-22};
    return p < 23 ? small[p] : std::pow(10.0, -double(p));
}

std::string fraction_by_steps(double f, int p) {
    std::string digits;
    for (int i = 0; i < p; ++i) {
        f *= 10;
        int digit = int(f);
        digits += char('0' + digit);
        f -= digit;
    }
    return digits;
}

// Finite values whose integer part stays below 2^64.
std::string fixed_by_steps(double v, int p) {
    double r = std::fabs(v) + 0.5 * tenth_power(p);
    uint64_t whole = uint64_t(r);
    return (v < 0 ? "-" : "") + std::to_string(whole) + "." +
           fraction_by_steps(r - double(whole), p);
}

// Non-zero finite values whose exponent stays within 308.
std::string exp_by_steps(double v, int p) {
    double l = std::log10(std::fabs(v));
    int e = int(l);
    double m = std::pow(10.0, l - e) + 0.5 * tenth_power(p);
    if (m >= 10.0) m /= 10.0, ++e;
    int lead = int(m);
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "e%c%02d", e < 0 ? '-' : '+', e < 0 ? -e : e);
    return (v < 0 ? "-" : "") + std::to_string(lead) + "." + fraction_by_steps(m - lead, p) +
           exponent;
}

TEST(Converters, DigitsAreThoseOfTheDoubleLoop) {
    std::mt19937_64 random(20261224);
    auto uniform = [&] { return double(random() >> 11) * 0x1p-53; };
    std::vector<double> values;
    for (int i = 0; i < 4000; ++i) {
        // Every binade of the leading digit, below 1, near the top of 53 bits, and ties.
        values.push_back(1.0 + uniform());
        values.push_back(2.0 + 2.0 * uniform());
        values.push_back(4.0 + 4.0 * uniform());
        values.push_back(-(8.0 + 2.0 * uniform()));
        values.push_back(uniform() * std::pow(10.0, -double(random() % 12)));
        values.push_back((1.0 + uniform()) * std::pow(10.0, double(random() % 40) - 20));
        values.push_back(0x1p52 * (1.0 + uniform()));
        values.push_back(double(random() % 100000) + 0.5);
    }
    char buffer[160];
    for (double v : values) {
        for (int p : {0, 1, 3, 6, 9, 17, 40}) {
            if (std::fabs(v) < 1e19) {
                ASSERT_EQ(std::string(Lib_fixedtext(v, buffer, p, 1)), fixed_by_steps(v, p))
                    << std::hexfloat << v << " p " << p;
            }
            ASSERT_EQ(std::string(Lib_exptext(v, buffer, p, 1, 0)), exp_by_steps(v, p))
                << std::hexfloat << v << " p " << p;
        }
    }
}

// A bounded buffer keeps the first size - 1 characters of every kind of text, counts them all
// and writes nothing past its end.
TEST(FormatBounded, CutsEveryTextAtTheBuffersEnd) {
    const char *format = "%d|%-6x|%s|%c|%e|%07.2f|%+05d";
    char whole[128];
    int32_t length = Lib_printbuf(whole, format, -1234567890, 255, "text", 'c', 1.5, -2.25, 42);
    for (size_t size = 1; size <= size_t(length) + 2; ++size) {
        char buffer[128];
        std::memset(buffer, 0x55, sizeof buffer);
        int32_t count =
            zk::format_bounded(buffer, size, format, -1234567890, 255, "text", 'c', 1.5, -2.25, 42);
        EXPECT_EQ(count, length) << size;
        size_t kept = std::min(size - 1, size_t(length));
        EXPECT_EQ(std::string(buffer), std::string(whole, kept)) << size;
        EXPECT_EQ(buffer[size], 0x55) << "written past a buffer of " << size;
    }
}

// ---- Console mode -----------------------------------------------------------------------

// A test host whose shared area the module knows, as start-up would have left it.
struct ConsoleHost : tolvan::TestHost {
    ConsoleHost() { lib_sharedarea = host().shared_area(); }
    ~ConsoleHost() { lib_sharedarea = nullptr; }
};

std::vector<HostWord> characters_sent(const tolvan::TestHost &host) {
    std::vector<HostWord> out;
    for (const auto &call : host.calls_of(563)) out.push_back(call.words.at(0));
    return out;
}

TEST(Printcon, AsksTheOutputCodeAndSendsEachCharacter) {
    ConsoleHost host;
    host.host().shared_area()[0x74] = 42;
    // "\x82\xa0" is the hiragana A: its bytes go out as 130 and 160, never negative.
    EXPECT_EQ(Lib_printcon("%s=%d\202\240", "ab", -3), 7);
    auto calls567 = host.calls_of(567);
    ASSERT_EQ(calls567.size(), 1u);
    EXPECT_EQ(calls567[0].words.at(0), 42);
    EXPECT_EQ(characters_sent(host), (std::vector<HostWord>{'a', 'b', '=', '-', '3', 130, 160}));
    EXPECT_TRUE(host.calls_of(560).empty());
    EXPECT_TRUE(host.calls_of(561).empty());
}

TEST(Printcon, BracketsTheOutputWhenTheLowByteSaysNo) {
    ConsoleHost host;
    host.answer(567, 0x100); // only the low byte counts: this is a no
    EXPECT_EQ(Lib_printcon("%3d", 7), 3);
    EXPECT_EQ(host.codes(), (std::vector<int32_t>{567, 560, 563, 563, 563, 561}));
}

TEST(Printcon, CountsWhatItSends) {
    ConsoleHost host;
    EXPECT_EQ(Lib_printcon("%+-5d|%5%"), 5); // '-', "5d|", then '%'
    EXPECT_EQ(characters_sent(host), (std::vector<HostWord>{'-', '5', 'd', '|', '%'}));
}

} // namespace
