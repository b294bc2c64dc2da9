// The run inspector's page and what it is made of: the planes noting what each write
// touches, the run-length and base64 forms the viewer decodes, and a page that no text of
// the application can break out of.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/service_call.h"
#include "tolvan/frontends/inspector.h"
#include "tolvan/frontends/inspector_viewer.h"
#include "tolvan/seam/test_host.h"

namespace {

using tolvan::Rect;
using tolvan::Screen;

std::vector<int64_t> corners(const Rect &r) {
    if (r.empty()) return {};
    return {r.x0, r.y0, r.x1, r.y1};
}

struct TouchCase {
    const char *name;
    void (*write)(Screen &);
    Rect touched; // empty: nothing
};

// Each write widens the watched rectangle to what it wrote, clipped to the screen; a write
// that lands off the screen touches nothing.
TEST(TolvanInspector, PlanesNoteWhatEachWriteTouches) {
    const TouchCase cases[] = {
        {"a fill, corners in any order",
         [](Screen &s) {
             s.fill({30, 20, 10, 5}, 0xC0, 0xFF);
         },
         {10, 5, 30, 20}},
        {"a fill clipped",
         [](Screen &s) {
             s.fill({-5, 470, 600, 900}, 0x80, 0x80);
         },
         {0, 470, 511, 479}},
        {"a fill off the screen",
         [](Screen &s) {
             s.fill({600, 0, 700, 10}, 0x80, 0x80);
         },
         {0, 0, -1, -1}},
        {"a dot", [](Screen &s) { s.plot(7, 9, 0x40, true); }, {7, 9, 7, 9}},
        {"a line", [](Screen &s) { s.line(100, 50, 20, 80, 0x40, true); }, {20, 50, 100, 80}},
        {"two writes",
         [](Screen &s) {
             s.plot(5, 5, 0x40, true);
             s.plot(50, 60, 0x40, true);
         },
         {5, 5, 50, 60}},
        {"text", [](Screen &s) { s.text(16, 30, "AB"); }, {16, 30, 31, 44}},
        {"the pixels handed out", [](Screen &s) { (void)s.data(); }, {0, 0, 511, 479}},
        {"a restore",
         [](Screen &s) {
             s.restore(s.save({40, 40, 47, 49}, 0xFF));
         },
         {40, 40, 47, 49}},
    };
    for (const TouchCase &c : cases) {
        SCOPED_TRACE(c.name);
        Screen screen;
        Rect touched{0, 0, -1, -1};
        screen.watch_changes(&touched);
        c.write(screen);
        EXPECT_EQ(corners(touched), corners(c.touched));
        screen.watch_changes(nullptr); // and, unwatched, a write notes nothing
        touched = {0, 0, -1, -1};
        c.write(screen);
        EXPECT_TRUE(touched.empty());
    }
}

TEST(TolvanInspector, RunLengthAsTheViewerReadsIt) {
    const struct {
        std::string bytes, coded;
    } cases[] = {
        {"", ""},
        {"abc", std::string("\x04") + "abc"}, // 3 as they are
        {"aaaa", std::string("\x07") + "a"},  // 4 repeated
        {"xyaaaaaz", std::string("\x02xy\x09"
                                 "a\x00z",
                                 7)},                             // literal, run, literal
        {std::string(200, '\0'), std::string("\x8f\x03\x00", 3)}, // a varint of two bytes
    };
    for (const auto &c : cases) {
        std::string out;
        tolvan::append_run_length(out, c.bytes);
        EXPECT_EQ(out, c.coded) << c.bytes.size() << " bytes";
    }
}

TEST(TolvanInspector, Base64AsRfc4648) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\xff\xfe\x00", 3), "//4A"},
    };
    for (const auto &[bytes, text] : cases) EXPECT_EQ(tolvan::base64(bytes), text) << text;
}

// Count of `what` in `text`.
size_t occurrences(const std::string &text, const std::string &what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Whatever the application writes, the page is the viewer's two halves around base64: no
// text of the run reaches the markup, and the viewer asks for nothing outside the page.
TEST(TolvanInspector, NoTextOfTheRunReachesThePage) {
    tolvan::TestHost host;
    tolvan::Inspector inspector("unused.html");
    inspector.start(host.host());
    for (const char *text : {"</script><script>alert(1)</script>", "<!-- </SCRIPT", "\"'&<>"}) {
        zk::user_void(403, 1, 2, text);
        inspector.add_call(host.host(), host.calls().back());
    }
    inspector.add_message("zenthrak: </script> in a message");
    const std::string page = inspector.page(host.host());
    const std::string head(tolvan::kInspectorHead), tail(tolvan::kInspectorTail);
    ASSERT_EQ(page.rfind(head, 0), 0u);
    ASSERT_GE(page.size(), head.size() + tail.size());
    ASSERT_EQ(page.compare(page.size() - tail.size(), tail.size(), tail), 0);
    const std::string data = page.substr(head.size(), page.size() - head.size() - tail.size());
    EXPECT_EQ(data.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                     "0123456789+/="),
              std::string::npos);
    EXPECT_EQ(occurrences(page, "</script>"), 2u); // the data's element and the viewer's
    for (const char *outside : {"http:", "https:", "src=", "url(", "Worker", "import("})
        EXPECT_EQ(page.find(outside), std::string::npos) << outside;
}

} // namespace
