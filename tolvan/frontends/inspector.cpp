/*
 * Records a run call by call and packs it into one HTML page. start() keeps the first frame and
 * has the screen note touched rectangles in touched_; add_call() then appends a record and, for
 * numbered calls, compares the planes with shown_, the frame after the previous call. Whole frames
 * and changes share one byte string, frames_, which keys_ and changes_ index by offset. page()
 * joins the JSON and the coded frames. expect() has to come before the first add_call(), since
 * trace lines are collected only once an expected trace is held.
 */
#include "tolvan/frontends/inspector.h"

#include <algorithm>
#include <cstring>

#include "tolvan/files/file_io.h"
#include "tolvan/files/output_file.h"
#include "tolvan/files/picture_reader.h"
#include "tolvan/files/trace_writer.h"
#include "tolvan/frontends/exit_status.h"
#include "tolvan/frontends/inspector_viewer.h"

namespace tolvan {
namespace {

constexpr size_t kFrameBytes = size_t(kScreenWidth) * kScreenHeight;
constexpr size_t kMaxExpectedTrace = size_t(256) << 20; // far more than any script test's
// Corners are inclusive, so x1 = -1 below x0 = 0 means no pixel at all.
constexpr Rect kNothing{0, 0, -1, -1};

// An empty operand must be skipped: joining kNothing to (5, 5, 9, 9) by min and max would stretch
// the result to (0, 0, 9, 9).
Rect bounding(const Rect &a, const Rect &b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// The smallest rectangle inside `r` where `now` and `before` differ (empty when none does).
Rect differing(const uint8_t *now, const uint8_t *before, const Rect &r) {
    Rect d = kNothing;
    // The corners index straight into the planes, so r has to lie within the screen.
    for (int64_t y = r.y0; y <= r.y1; ++y) {
        const size_t row = size_t(y) * kScreenWidth;
        int64_t x0 = r.x0, x1 = r.x1;
        // Besides skipping equal rows, this guarantees a differing byte that stops both scans
        // below, which have no bounds check. For columns 10 to 20 with differences at 12 and 15,
        // the row gives 12 to 15.
        if (std::memcmp(now + row + x0, before + row + x0, size_t(x1 - x0 + 1)) == 0) continue;
        while (now[row + size_t(x0)] == before[row + size_t(x0)]) ++x0; // a byte differs
        while (now[row + size_t(x1)] == before[row + size_t(x1)]) --x1;
        d = bounding(d, Rect{x0, y, x1, y});
    }
    return d;
}

template <typename List>
std::string json_list(const List &items, auto &&as_json) {
    std::string out = "[";
    for (const auto &item : items) {
        // More than the opening bracket means an item came before; an empty list gives [].
        if (out.size() > 1) out += ',';
        out += as_json(item);
    }
    return out + "]";
}

std::string numbers_json(const std::vector<uint64_t> &numbers) {
    return json_list(numbers, [](uint64_t n) { return std::to_string(n); });
}

std::string texts_json(const std::vector<std::string> &texts) {
    return json_list(texts, [](const std::string &t) { return json_string(t); });
}

// The host's options as the page shows them, with the pictures loaded ("N:FILE").
std::string options_json(const Options &o, const std::vector<std::string> &pictures) {
    std::string s = "{\"lang\":" + std::string(o.language ? "\"ja\"" : "\"en\"");
    s += ",\"hostVersion\":" + std::to_string(o.host_version);
    s += ",\"legacyHost\":" + std::string(o.legacy_host ? "true" : "false");
    s += ",\"maxCalls\":" + (o.max_calls ? std::to_string(o.max_calls) : "null");
    // Zero gives null, 5 gives "5", and 5 with fail_alloc_after set gives "5+", hence a string
    // rather than a number.
    s += ",\"failAlloc\":" +
         (o.fail_alloc ? json_string(std::to_string(o.fail_alloc) + (o.fail_alloc_after ? "+" : ""))
                       : "null");
    s += ",\"sharedPattern\":" + (o.shared_pattern == kSharedZeroed ? std::string("null")
                                  : o.shared_pattern == kSharedRamp
                                      ? std::string("\"ramp\"")
                                      : std::to_string(o.shared_pattern));
    s += ",\"imageSize\":" +
         json_string(std::to_string(o.images.width) + "x" + std::to_string(o.images.height));
    s += ",\"grayMemories\":" + json_list(o.images.gray, [](int n) { return std::to_string(n); });
    s += ",\"binaryMemories\":" +
         json_list(o.images.binary, [](int n) { return std::to_string(n); });
    s += ",\"grayImages\":" + texts_json(pictures);
    return s + "}";
}

// The line of `text` from `at` on, without its end; "(end of the trace)" past the end.
std::string line_from(const std::string &text, size_t at) {
    if (at >= text.size()) return "(end of the trace)";
    // Without a newline find returns npos, and substr then stops at the end of the text.
    return text.substr(at, text.find('\n', at) - at);
}

// Seven bits a byte, the high bit set while more follow: 300 becomes 0xAC 0x02. Zero still takes
// one byte.
void append_varint(std::string &out, uint64_t v) {
    while (v >= 0x80) {
        out += static_cast<char>((v & 0x7F) | 0x80);
        v >>= 7;
    }
    out += static_cast<char>(v);
}

void append_u32(std::string &out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

} // namespace

// Splits the bytes into runs of four or more and the literal stretches between them. "aaaaab"
// gives header 9 and one 'a' (five repeated), then header 0 and 'b' (one literal). Empty input
// appends nothing.
void append_run_length(std::string &out, std::string_view bytes) {
    size_t at = 0, literal = 0; // the literal bytes waiting before `at`
    auto flush_literal = [&] {
        if (literal == 0) return;
        append_varint(out, (literal - 1) << 1);
        out.append(bytes.substr(at - literal, literal));
        literal = 0;
    };
    while (at < bytes.size()) {
        size_t run = 1;
        while (at + run < bytes.size() && bytes[at + run] == bytes[at]) ++run;
        if (run < 4) { // a short run costs less among the literal bytes
            at += run;
            literal += run;
            continue;
        }
        // Must come before `at` moves over the run, because the literal bytes are found by
        // counting back from `at`.
        flush_literal();
        append_varint(out, ((run - 1) << 1) | 1);
        out += bytes[at];
        at += run;
    }
    flush_literal();
}

std::string base64(std::string_view bytes) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Filled with padding from the start: 4 bytes give (4 + 2) / 3 * 4 = 8 characters, of which
    // the last two stay '='.
    std::string out((bytes.size() + 2) / 3 * 4, '=');
    // Going through uint8_t keeps bytes of 0x80 and above from being sign-extended into the other
    // bytes of the group.
    auto byte = [&](size_t k) { return static_cast<uint32_t>(static_cast<uint8_t>(bytes[k])); };
    size_t i = 0;
    char *o = out.data();
    for (; i + 2 < bytes.size(); i += 3, o += 4) {
        const uint32_t v = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
        o[0] = digits[v >> 18];
        o[1] = digits[(v >> 12) & 63];
        o[2] = digits[(v >> 6) & 63];
        o[3] = digits[v & 63];
    }
    if (i < bytes.size()) { // one or two bytes left: the rest of `out` stays '='
        const bool two = i + 1 < bytes.size();
        const uint32_t v = byte(i) << 16 | (two ? byte(i + 1) << 8 : 0);
        o[0] = digits[v >> 18];
        o[1] = digits[(v >> 12) & 63];
        if (two) o[2] = digits[(v >> 6) & 63];
    }
    return out;
}

// The screen holds a pointer to the member touched_, so it is withdrawn here; the host must still
// exist at this point.
Inspector::~Inspector() {
    if (watched_) watched_->screen().watch_changes(nullptr);
}

bool Inspector::expect(const InspectorExpected &expected, std::string &why, int &status) {
    bool unreadable = false;
    if (!expected.dump_path.empty() &&
        !read_picture(expected.dump_path, kScreenWidth, kScreenHeight, ImageFit::Exact,
                      expected_frame_, why, &unreadable)) {
        status = unreadable ? kExitNoInput : kExitBadData;
        return false;
    }
    if (!expected.trace_path.empty()) {
        std::string reason;
        const ReadFault fault =
            read_file(expected.trace_path, kMaxExpectedTrace, expected_trace_, reason);
        if (fault != ReadFault::None) {
            const bool large = fault == ReadFault::TooLarge;
            why = shown(expected.trace_path) +
                  (large ? ": the expected trace " : ": cannot read the expected trace: ") + reason;
            status = large ? kExitBadData : kExitNoInput;
            return false;
        }
        // A flag of its own, because an empty trace file is still an expectation to compare with.
        has_expected_trace_ = true;
    }
    return true;
}

void Inspector::start(Host &host) {
    watched_ = &host;
    host.screen().watch_changes(&touched_);
    const Host &h = host;
    shown_.assign(h.screen().data(), h.screen().data() + kFrameBytes);
    compose_was_due_ = h.images().compose_due();
    // When the gray image is due to be composed, its levels go into the copy only, so the first
    // frame matches a dump without changing the host's planes.
    if (compose_was_due_) h.images().show_levels(shown_.data());
    cursor_ = h.screen().cursor;
    cursors_.insert(cursors_.end(), {0, cursor_.shown, uint64_t(cursor_.x), uint64_t(cursor_.y)});
    frames_.reserve(kFrameBytes + kKeyBytes); // a whole frame and its changes: no copy on the way
    // Frame 0 is the base that the first changes are XORed against.
    keep_frame(0);
}

void Inspector::keep_frame(uint64_t k) {
    // The offset is taken before the append, so it points at the frame's first byte.
    keys_.insert(keys_.end(), {k, frames_.size()});
    frames_.append(reinterpret_cast<const char *>(shown_.data()), shown_.size());
    changed_since_key_ = 0;
}

namespace {

// A text's number in a table of texts, the text added when it is new.
size_t number_in(const std::string &text, std::vector<std::string> &table,
                 std::unordered_map<std::string, size_t> &numbers) {
    // The table's size is the index a new text is about to get, so map and table have to grow
    // together; a known text keeps its number.
    auto [at, added] = numbers.try_emplace(text, table.size());
    if (added) table.push_back(text);
    return at->second;
}

} // namespace

void Inspector::add_record(const Call &call) {
    // Rows carry no sequence number, so only the first record's is kept; the empty string also
    // tells that no comma is due.
    if (records_.empty())
        first_seq_ = call.seq;
    else
        records_ += ',';
    records_ += '[';
    records_ += std::to_string(number_in(call.entry, entries_, entry_numbers_));
    records_ += ',';
    records_ += call.code ? std::to_string(*call.code) : "null";
    records_ += ',';
    records_ +=
        call.name.empty() ? "-1" : std::to_string(number_in(call.name, names_, name_numbers_));
    records_ += ',';
    records_ += json_args(call.args);
    records_ += ',';
    records_ += json_result(call);
    records_ += ']';
    if (has_expected_trace_) trace_ += json_of(call) + '\n';
}

void Inspector::add_call(const Host &host, const Call &call) {
    add_record(call);
    if (call.entry != "user" && call.entry != "image") return; // the entries are not numbered
    ++calls_;
    // Anything an unnumbered entry touched is still in touched_ and is counted with this call.
    // calls_ is raised first, so the first numbered call is 1 and 0 stays the frame before it.
    note_changes(host, calls_);
    const Cursor &c = host.screen().cursor;
    if (c.shown != cursor_.shown || c.x != cursor_.x || c.y != cursor_.y) {
        cursor_ = c;
        cursors_.insert(cursors_.end(), {calls_, c.shown, uint64_t(c.x), uint64_t(c.y)});
    }
    // Comes after note_changes, when shown_ already is the frame after this call; the whole frame
    // is kept in addition to the call's own change.
    if (changed_since_key_ >= kKeyBytes) keep_frame(calls_);
}

// The frame a dump would show after call k against the one after call k - 1, within what the
// call touched and, while the gray image is due to be brought up to date (or was before the
// call), the image's part of the screen.
void Inspector::note_changes(const Host &host, uint64_t k) {
    Rect touched = touched_;
    // Cleared before the early returns, so that the next call starts with nothing touched.
    touched_ = kNothing;
    const bool due = host.images().compose_due();
    // Composing changes what a dump shows without the call having touched those pixels, so the
    // image's area is compared as well, clipped because an image may reach beyond the screen.
    if (due || compose_was_due_)
        touched = bounding(
            touched, Rect{0, 0, host.images().width() - 1, host.images().height() - 1}.clipped());
    compose_was_due_ = due;
    if (touched.empty()) return;
    const uint8_t *now = host.screen().data();
    if (due) {
        // The levels are drawn into a copy, so watching leaves the run's own planes alone.
        scratch_.assign(now, now + kFrameBytes);
        host.images().show_levels(scratch_.data());
        now = scratch_.data();
    }
    const Rect d = differing(now, shown_.data(), touched);
    // A call that rewrote the same bytes leaves no entry.
    if (d.empty()) return;
    changes_.insert(changes_.end(), {k, uint64_t(d.x0), uint64_t(d.y0), uint64_t(d.width()),
                                     uint64_t(d.height()), frames_.size()});
    for (int64_t y = d.y0; y <= d.y1; ++y)
        for (int64_t x = d.x0; x <= d.x1; ++x) {
            const size_t at = size_t(y) * kScreenWidth + size_t(x);
            // The old byte in shown_ must be used before it is overwritten. XOR works both ways:
            // the same bytes lead from the frame before to the frame after and back.
            frames_ += static_cast<char>(now[at] ^ shown_[at]);
            shown_[at] = now[at];
        }
    // Counts the rectangle's whole area, which is what was appended, not just the bytes that
    // differ.
    changed_since_key_ += size_t(d.width() * d.height());
}

// Where the run's trace first differs from the expected one: its line number (from 1) and
// both lines, as the script test reports it; null when they agree or none was given.
std::string Inspector::trace_difference() const {
    if (!has_expected_trace_ || expected_trace_ == trace_) return "null";
    const std::string &a = expected_trace_, &b = trace_;
    const size_t common = std::min(a.size(), b.size());
    size_t at = 0;
    while (at < common && a[at] == b[at]) ++at;
    const size_t line_start = at == 0 ? 0 : a.rfind('\n', at - 1) + 1; // npos + 1 is 0
    const size_t line = size_t(std::count(a.begin(), a.begin() + ptrdiff_t(line_start), '\n')) + 1;
    return "{\"line\":" + std::to_string(line) +
           ",\"expected\":" + json_string(line_from(a, line_start)) +
           ",\"actual\":" + json_string(line_from(b, line_start)) + "}";
}

std::string Inspector::data_json(const Host &host) const {
    std::string s = "{\"format\":1,\"program\":" + json_string(program_);
    s += ",\"options\":" + options_json(host.options(), pictures_);
    s += ",\"outcome\":{\"status\":" + std::to_string(status_) +
         ",\"messages\":" + texts_json(messages_) + "}";
    s += ",\"calls\":" + std::to_string(calls_);
    s += ",\"records\":{\"firstSeq\":" + std::to_string(first_seq_) +
         ",\"entries\":" + texts_json(entries_) + ",\"names\":" + texts_json(names_) +
         ",\"rows\":[" + records_ + "]}";
    // This is the size before run-length coding, with the expected frame included.
    s += ",\"frames\":{\"bytes\":" + std::to_string(frames_.size() + expected_frame_.size()) +
         ",\"width\":" + std::to_string(kScreenWidth) +
         ",\"height\":" + std::to_string(kScreenHeight) + ",\"keys\":" + numbers_json(keys_) +
         ",\"changes\":" + numbers_json(changes_) + ",\"cursors\":" + numbers_json(cursors_) + "}";
    // The expected frame's offset is the end of frames_, which holds only while page() appends it
    // right after them.
    s += ",\"expected\":{\"frame\":" +
         (expected_frame_.empty() ? std::string("null") : std::to_string(frames_.size())) +
         ",\"trace\":" + trace_difference() + "}";
    return s + "}";
}

std::string Inspector::page(const Host &host) const {
    const std::string json = data_json(host);
    std::string payload;
    // The length counts the JSON's bytes, so it marks where the coded frames begin.
    append_u32(payload, static_cast<uint32_t>(json.size()));
    payload += json;
    append_run_length(payload, frames_); // the two codings read on as one
    // With no expected frame this appends nothing, in step with the null in the JSON.
    append_run_length(
        payload, {reinterpret_cast<const char *>(expected_frame_.data()), expected_frame_.size()});
    std::string page(kInspectorHead);
    page += base64(payload);
    page += kInspectorTail;
    return page;
}

bool Inspector::write(const Host &host, std::string &why) const {
    return write_output(path_, page(host), why);
}

} // namespace tolvan
