// The run inspector (--inspect FILE.html): every call of a run and the frame after each, in
// one self-contained page that a developer opens in a browser (the viewer in
// frontends/inspector/, embedded at build time).
//
// Calls are numbered from 1 as the watchdog counts them: the user and image calls. The frame
// after call k is the one `--max-calls k --dump` leaves: the planes after the call, with the
// gray image brought up to date where a dump would bring it (Images::compose_due). While the
// inspector watches, the planes note the rectangle each call touched; the inspector keeps of
// each call only the smallest rectangle whose bytes really changed.
//
// The page's data is base64 (so no text of the application can end the page's script) of a
// 4-byte little-endian length, that many bytes of JSON (the records in a compact form, the
// outcome, the options and the index of the frames), then the frames' bytes run-length
// coded: whole frames and, for each call that changed the planes, its rectangle's bytes XOR
// the bytes before (mostly runs of 0).
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "tolvan/core/host_system.h"

namespace tolvan {

// What the page shows beside the run when it is a failing script test: the expected frame
// (a binary PGM) and the expected trace; either path may be empty.
struct InspectorExpected {
    std::string dump_path, trace_path;
};

class Inspector {
public:
    // A whole frame is kept once the changes since the last add up to this many bytes, so
    // the viewer never has more than this to apply to reach any call.
    static constexpr size_t kKeyBytes = size_t(4) * kScreenWidth * kScreenHeight;

    // `program` and `pictures` ("N:FILE" of each gray picture loaded) are shown as the run's.
    explicit Inspector(std::string path, std::string program = "zenthrak",
                       std::vector<std::string> pictures = {})
        : path_(std::move(path)), program_(std::move(program)), pictures_(std::move(pictures)) {}
    ~Inspector();
    Inspector(const Inspector &) = delete;
    Inspector &operator=(const Inspector &) = delete;

    // Reads the expected frame and trace of a script test to show beside the run, before the
    // run; false with the reason ("FILE: why") and the status to refuse the run with
    // (kExitNoInput for a file that cannot be read, kExitBadData for a bad or oversized one).
    bool expect(const InspectorExpected &expected, std::string &why, int &status);
    // Starts watching the host's planes: the frame before the first call.
    void start(Host &host);
    // Every entry and service call as the trace shows it, after the call was served.
    void add_call(const Host &host, const Call &call);
    // A line the run wrote on standard error.
    void add_message(const std::string &line) { messages_.push_back(line); }
    // The status the process ends with (-1, the default: not known).
    void set_status(int status) { status_ = status; }
    // Writes the page through the one output writer as the run ends; false with the reason.
    bool write(const Host &host, std::string &why) const;
    // The page's bytes (what write() writes).
    std::string page(const Host &host) const;

    const std::string &path() const { return path_; }

private:
    void note_changes(const Host &host, uint64_t k);
    void keep_frame(uint64_t k);
    std::string data_json(const Host &host) const;
    void add_record(const Call &call);
    std::string trace_difference() const;

    std::string path_, program_;
    std::vector<std::string> pictures_;
    int status_ = -1;
    Host *watched_ = nullptr;
    Rect touched_{0, 0, -1, -1};
    bool compose_was_due_ = false;
    std::vector<uint8_t> shown_;   // the frame after the last call, as a dump would show it
    std::vector<uint8_t> scratch_; // the planes with the gray image brought up to date
    Cursor cursor_;                // the cursor after the last call
    // Every record, compact: [entry, code, name, args, result], entry and name as numbers in
    // the tables below (name -1: none), code null for an entry.
    std::string records_;
    uint64_t first_seq_ = 0;
    std::vector<std::string> entries_, names_;
    std::unordered_map<std::string, size_t> entry_numbers_, name_numbers_;
    std::string trace_;          // the trace's lines, kept only to compare with an expected trace
    std::string frames_;         // the frames' bytes (whole frames and changes)
    std::vector<uint64_t> keys_; // per whole frame: the call it follows, its offset
    std::vector<uint64_t> changes_; // per change: call, x, y, width, height, offset
    std::vector<uint64_t> cursors_; // per cursor change: call, shown, x, y
    size_t changed_since_key_ = 0;  // bytes of changes since the last whole frame
    uint64_t calls_ = 0;
    std::vector<std::string> messages_;
    std::vector<uint8_t> expected_frame_; // empty: none
    std::string expected_trace_;
    bool has_expected_trace_ = false;
};

// Run-length coding, as the viewer decodes it: a varint h (7 bits a byte, low first), then
// (h >> 1) + 1 bytes that are one byte repeated (h odd: that byte follows) or given as they
// are (h even: they follow).
void append_run_length(std::string &out, std::string_view bytes);
// Standard base64 (RFC 4648, with padding).
std::string base64(std::string_view bytes);

} // namespace tolvan
