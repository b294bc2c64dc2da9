// The layers' rules: an include upwards or sideways is named with its file, line and rule, an
// include the rules allow (below, beside in the same folder, by a relative path) passes, and
// a link the table does not allow is named with its library.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "layer_rules.h"
#include "tests/support/case_names.h"

namespace {

// A small tree in the READMEs' form: a module folder beneath two host layers and a front end
// with a window layer inside it.
constexpr const char *kRulesText = R"(
Some prose, and a table of another kind that is no rule:

| folder | holds |
|---|---|
| `tolvan/core/` | the host |

| folder | may include |
|---|---|
| `host/` | nothing else |
| `tolvan/device/` | nothing else |
| `tolvan/core/` | `tolvan/device/`, `host/service_block.h` |
| `tolvan/services/` | `tolvan/core/`, `tolvan/device/` |
| `tolvan/files/` | `tolvan/core/`, `tolvan/device/` |
| `tolvan/frontends/` | `tolvan/files/`, `tolvan/services/`, `tolvan/core/` |
| `tolvan/frontends/window/` | `tolvan/frontends/`, `tolvan/core/` |

| library | may link |
|---|---|
| `tolvan_core` | `tolvan_device` |
| `tolvan_host` | `tolvan_frontends`, `SDL2::SDL2` |
)";

const std::set<std::string> kFiles = {
    "host/host.h",
    "host/service_block.h",
    "tolvan/core/host_system.h",
    "tolvan/device/planes.h",
    "tolvan/services/services.h",
    "tolvan/files/trace_writer.h",
    "tolvan/frontends/command_line.h",
    "tolvan/frontends/window/window_layout.h",
};

layers::Rules rules() {
    layers::Rules r;
    EXPECT_TRUE(layers::read_rules("README.md", kRulesText, r).empty());
    return r;
}

std::vector<layers::Fault> check(const std::string &path, const std::string &text) {
    return layers::check_includes(rules(), path, text,
                                  [](const std::string &p) { return kFiles.count(p) > 0; });
}

struct IncludeCase {
    const char *name;
    const char *path;
    const char *text;
    int faulty_line; // 0: the includes are allowed
};
PRINT_BY_NAME(IncludeCase)

class LayerIncludes : public testing::TestWithParam<IncludeCase> {};

TEST_P(LayerIncludes, AnIncludeTheRulesForbidIsNamedWithItsLine) {
    const IncludeCase &c = GetParam();
    auto faults = check(c.path, c.text);
    if (c.faulty_line == 0) {
        EXPECT_TRUE(faults.empty()) << faults[0].what;
        return;
    }
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].file, c.path);
    EXPECT_EQ(faults[0].line, c.faulty_line);
    // The rule broken is stated: what the layer may include.
    EXPECT_NE(faults[0].what.find(" may include only "), std::string::npos) << faults[0].what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LayerIncludes,
    testing::Values(
        IncludeCase{"downwards_and_own", "tolvan/core/host_system.cpp",
                    "#include <vector>\n#include \"tolvan/core/host_system.h\"\n"
                    "#include \"tolvan/device/planes.h\"\n#include \"host/service_block.h\"\n",
                    0},
        // The core reaching up into the services and out into the module's library.
        IncludeCase{"upwards", "tolvan/core/host_system.cpp",
                    "#include \"tolvan/core/host_system.h\"\n// served here\n"
                    "#  include \"tolvan/services/services.h\"\n",
                    3},
        IncludeCase{"a_module_header_beyond_the_one_allowed", "tolvan/core/entries.cpp",
                    "#include \"host/service_block.h\"\n#include <host/host.h>\n", 2},
        // Two layers on one level: the files do not use the services.
        IncludeCase{"sideways", "tolvan/files/trace_writer.cpp",
                    "#include \"tolvan/files/trace_writer.h\"\n"
                    "#include \"tolvan/services/services.h\"\n",
                    2},
        // The window lies inside the front ends' folder but is a layer of its own above them.
        IncludeCase{"into_a_deeper_layer", "tolvan/frontends/main.cpp",
                    "#include \"tolvan/frontends/window/window_layout.h\"\n", 1},
        IncludeCase{"from_a_deeper_layer", "tolvan/frontends/window/window.cpp",
                    "#include \"tolvan/frontends/command_line.h\"\n"
                    "#include \"tolvan/services/services.h\"\n",
                    2},
        // A relative include is resolved from the including file's folder.
        IncludeCase{"relative_and_allowed", "tolvan/core/entries.cpp",
                    "#include \"../device/planes.h\"\n#include \"../../host/service_block.h\"\n",
                    0},
        IncludeCase{"relative_and_upwards", "host/wrappers.cpp",
                    "#include \"host.h\"\n#include \"../tolvan/core/host_system.h\"\n", 2},
        IncludeCase{"a_file_of_no_layer", "tolvan/device/planes.cpp",
                    "#include \"tools/layers/layer_rules.h\"\n", 1},
        IncludeCase{"outside_the_layers_nothing_is_checked", "tests/tolvan/any_test.cpp",
                    "#include \"tolvan/services/services.h\"\n", 0}));

TEST(LayerLinks, ALinkTheTableDoesNotAllowIsNamedWithItsLibrary) {
    const layers::Rules r = rules();
    EXPECT_TRUE(
        layers::check_links(r, "tolvan_core", "tolvan/CMakeLists.txt", {"tolvan_device"}).empty());
    auto up = layers::check_links(r, "tolvan_core", "tolvan/CMakeLists.txt",
                                  {"tolvan_device", "tolvan_services"});
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].file, "tolvan/CMakeLists.txt");
    EXPECT_EQ(up[0].what, "tolvan_core links tolvan_services: tolvan_core may link only "
                          "tolvan_device");
    auto unknown = layers::check_links(r, "tolvan_extra", "tolvan/CMakeLists.txt", {});
    ASSERT_EQ(unknown.size(), 1u);
    EXPECT_NE(unknown[0].what.find("has no row"), std::string::npos);
}

TEST(LayerRules, AMalformedRowIsAFaultOfTheReadme) {
    layers::Rules r;
    auto faults = layers::read_rules("tolvan/README.md",
                                     "| folder | may include |\n|---|---|\n| `tolvan/core` | x |\n"
                                     "| no quotes | `tolvan/device/` |\n",
                                     r);
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_EQ(faults[0].line, 3); // a folder without its slash
    EXPECT_EQ(faults[1].line, 4);
}

} // namespace
