// zenthrak's command line: the options a run is given, and every way to get them wrong.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tolvan/frontends/command_line.h"

namespace {

using Args = std::vector<std::string>;

// Covers both ways to give a value, as the next argument or after an equals sign, then the
// defaults and number forms that the first command cannot show.
TEST(TolvanCli, EveryOptionIsTaken) {
    tolvan::Command c;
    std::string error;
    // -h and --version stand among the other options: they set flags and do not keep the rest from
    // being parsed.
    ASSERT_TRUE(tolvan::parse_command_line(
        {"--script", "s", "--screenshot=a.png", "--dump", "b.pgm", "--trace", "t.jsonl",
         "--lang=ja", "--host-version", "0x20015", "--legacy-host", "--fail-alloc", "3+",
         "--max-calls", "100", "--max-output-size", "3M", "-h", "--version"},
        c, error))
        << error;
    EXPECT_EQ(c.script, "s");
    EXPECT_EQ(c.outputs.screenshot, "a.png");
    EXPECT_EQ(c.outputs.dump, "b.pgm");
    EXPECT_EQ(c.outputs.trace, "t.jsonl");
    EXPECT_EQ(c.host.language, 1);
    EXPECT_EQ(c.host.host_version, 0x20015);
    EXPECT_TRUE(c.host.legacy_host);
    // "3+" is split in two: the number 3 goes here and the plus sign becomes fail_alloc_after. The
    // plain "7" further down leaves that flag false.
    EXPECT_EQ(c.host.fail_alloc, 3u);
    EXPECT_TRUE(c.host.fail_alloc_after);
    EXPECT_EQ(c.host.max_calls, 100u);
    // M is a power of 1024, so 3M is 3 * 1048576 = 3145728 bytes.
    EXPECT_EQ(c.max_output_size, uint64_t{3} << 20);
    EXPECT_TRUE(c.help && c.version);

    // A fresh command, so that what its arguments do not name still has its default.
    tolvan::Command d;
    ASSERT_TRUE(
        tolvan::parse_command_line({"--fail-alloc", "7", "--host-version", "-9999999"}, d, error));
    EXPECT_EQ(d.host.fail_alloc, 7u);
    EXPECT_FALSE(d.host.fail_alloc_after);
    EXPECT_EQ(d.host.host_version, -9999999);
    // The default bound, 1 GiB, as no argument has set it yet. The parses below reuse d and
    // overwrite it.
    EXPECT_EQ(d.max_output_size, uint64_t{1} << 30);
    ASSERT_TRUE(tolvan::parse_command_line({"--max-output-size=0"}, d, error));
    // Zero is accepted and stored as it is; the option's error text gives it the meaning of no
    // bound.
    EXPECT_EQ(d.max_output_size, 0u);
    ASSERT_TRUE(tolvan::parse_command_line({"--max-output-size", "1000"}, d, error));
    EXPECT_EQ(d.max_output_size, 1000u);
}

// Messages are compared whole, so a change of wording in the parser has to be made here too.
TEST(TolvanCli, BadUsageIsNamed) {
    // Some values sit at an edge: 4294967296 is 2^32, which would turn into 0 if cut to 32 bits.
    // C0 AF is an overlong form and ED A0 80 a surrogate, both invalid UTF-8 although they look
    // like sequences. The last case shows the cut of a long argument: 60 characters are kept, the
    // two dashes and 58 of the 70 letters, with the dots after the closing quote.
    const std::pair<Args, std::string> cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"stray"}, "unknown option 'stray'"},
        {{"--script"}, "--script needs a value"},
        {{"--lang", "fr"}, "--lang must be en or ja, not 'fr'"},
        {{"--lang="}, "--lang must be en or ja, not ''"},
        {{"--host-version", "abc"},
         "--host-version must be a whole number from -2147483648 to 2147483647, not 'abc'"},
        {{"--host-version", "0x"},
         "--host-version must be a whole number from -2147483648 to 2147483647, not '0x'"},
        {{"--host-version", "4294967296"},
         "--host-version must be a whole number from -2147483648 to 2147483647, not "
         "'4294967296'"},
        {{"--fail-alloc", "0"},
         "--fail-alloc must be a whole number from 1 to 9223372036854775807, or one followed by "
         "+, not '0'"},
        {{"--fail-alloc", "+"},
         "--fail-alloc must be a whole number from 1 to 9223372036854775807, or one followed by "
         "+, not '+'"},
        {{"--max-output-size", "1T"},
         "--max-output-size must be a whole number of bytes, K, M or G (powers of 1024), 0 for "
         "no bound, not '1T'"},
        {{"--dump", ""}, "--dump needs a file name, not ''"},
        {{"--script="}, "--script needs a file name, not ''"},
        {{"--max-calls", "-1"},
         "--max-calls must be a whole number from 1 to 9223372036854775807, not '-1'"},
        {{"--legacy-host=1"}, "--legacy-host takes no value"},
        {{"--window", "--script", "a"}, "--window and --script cannot be used together"},
        {{"--lang", "e\x1b[2Jn\n"}, "--lang must be en or ja, not 'e\\x1B[2Jn\\n'"},
        // Bytes that are no valid UTF-8 are escaped; a Japanese word stays readable.
        {{"--lang", "\xe6\x97"}, "--lang must be en or ja, not '\\xE6\\x97'"},
        {{"--lang", "\xc0\xaf\xed\xa0\x80"},
         "--lang must be en or ja, not '\\xC0\\xAF\\xED\\xA0\\x80'"},
        {{"--lang", "\xe6\x97\xa5\xe6\x9c\xac"},
         "--lang must be en or ja, not '\xe6\x97\xa5\xe6\x9c\xac'"},
        {{"--" + std::string(70, 'o')}, "unknown option '--" + std::string(58, 'o') + "'..."},
    };
    for (const auto &[args, message] : cases) {
        // Names the case by its first argument, so a case needs at least one.
        SCOPED_TRACE(args[0]);
        tolvan::Command c;
        std::string error;
        EXPECT_FALSE(tolvan::parse_command_line(args, c, error));
        EXPECT_EQ(error, message);
    }
}

// --help: the program by its own name, what it runs, a line of meaning for every option and
// every status of the host's.
TEST(TolvanCli, HelpExplainsEveryOptionAndStatus) {
    const std::string help = tolvan::help_text("myapp", "");
    // rfind with position 0 can match at the start alone, so this checks that the help begins with
    // the text. With an empty description the help falls back on a general sentence about the
    // application.
    EXPECT_EQ(help.rfind("usage: myapp [--window | --script FILE] [OPTION...]\n\n"
                         "myapp is a device application. It runs on tolvan, a substitute for the "
                         "device's host system:\n",
                         0),
              0u)
        << help;
    // The application's own sentences stand whole on their line.
    EXPECT_NE(tolvan::help_text("myapp", "Probes things. Twice.")
                  .find("\n\nProbes things. Twice.\nIt runs on tolvan, "),
              std::string::npos);
    // The host's manual by where it is installed, and no file of the source tree.
    EXPECT_NE(help.find("share/doc/zenthrak/host.md"), std::string::npos);
    EXPECT_EQ(help.find("README"), std::string::npos);
    std::istringstream lines(help);
    int options = 0;
    for (std::string line; std::getline(lines, line);) {
        // An option's line starts with two spaces and a dash; a status line has a digit there and
        // is passed over.
        if (line.rfind("  -", 0) != 0) continue;
        ++options;
        // The meaning in the right column, or on the next line when the option is too long.
        std::string meaning = line.size() > 28 ? line.substr(28) : "";
        // An option that fills the left column of 28 characters has its meaning on the following
        // line. Reading it here also consumes it, so the loop goes on after it.
        if (meaning.empty()) std::getline(lines, meaning);
        EXPECT_NE(meaning.find_first_not_of(' '), std::string::npos) << line;
    }
    // The exact count has to change with every option line added to the help or taken out of it.
    EXPECT_EQ(options, 28);
    EXPECT_NE(help.find("  -h, --help"), std::string::npos);
    // The line break and the spaces on both sides make the number stand as a status entry, not as
    // digits inside other text.
    for (int status : {64, 65, 66, 70, 73, 74, 80, 81, 82})
        EXPECT_NE(help.find("\n  " + std::to_string(status) + "  "), std::string::npos) << status;
    EXPECT_EQ(tolvan::usage_hint("myapp"), "Try 'myapp --help' for the options.");
}

} // namespace
