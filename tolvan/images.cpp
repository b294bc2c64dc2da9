// The image memories, what the screen shows of them, and the user services that reach them:
// 302 / 303 the address of a memory, 315 / 316 the memory shown, 216 / 212 the channel.
#include "images.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <sstream>

#include "host.h"

namespace tolvan {

// Only the memories named in the options get a buffer, zero-filled. The others stay empty vectors,
// and emptiness is what marks a memory as absent in the rest of the class.
Images::Images(const ImageOptions &o) : width_(o.width), height_(o.height) {
    // Numbers outside 0..kImageMemories - 1 are ignored, and a repeated number just clears the
    // same buffer again.
    auto make_present = [this](std::array<Memory, kImageMemories> &kind, int n) {
        if (n >= 0 && n < kImageMemories) kind[n].assign(bytes(), 0);
    };
    for (int n : o.gray) make_present(gray_, n);
    // A memory that a PGM file is meant for is made present even when o.gray does not list it,
    // because load_pgm refuses an absent one.
    for (auto &file : o.gray_images) make_present(gray_, file.memory);
    for (int n : o.binary) make_present(binary_, n);
    // The lowest present memory of each kind is shown from the start.
    for (int n = kImageMemories - 1; n >= 0; --n) {
        // Counting down lets the lowest number win: with gray memories 2 and 5 present,
        // shown_gray_ becomes 5 and then 2.
        if (!gray_[n].empty()) shown_gray_ = n;
        if (!binary_[n].empty()) shown_binary_ = n;
    }
}

// The range test has to come before kind[n], which does not check its index. Callers take null to
// mean both "no such number" and "not present".
uint8_t *Images::pixels(std::array<Memory, kImageMemories> &kind, int32_t n) {
    if (n < 0 || n >= kImageMemories || kind[n].empty()) return nullptr;
    return kind[n].data();
}
uint8_t *Images::gray(int32_t n) { return pixels(gray_, n); }
uint8_t *Images::binary(int32_t n) { return pixels(binary_, n); }

// Once the address is out, the pixels can change without any call to this class. The flag records
// that, and makes compose compare the memory with its last copy.
uint8_t *Images::hand_out_gray(int32_t n) {
    uint8_t *p = gray(n);
    if (p) gray_out_[n] = true;
    return p;
}
uint8_t *Images::hand_out_binary(int32_t n) {
    uint8_t *p = binary(n);
    if (p) binary_out_[n] = true;
    return p;
}

int Images::present_gray() const {
    return static_cast<int>(std::count_if(gray_.begin(), gray_.end(),
                                          [](const Memory &m) { return !m.empty(); }));
}
int Images::present_binary() const {
    return static_cast<int>(std::count_if(binary_.begin(), binary_.end(),
                                          [](const Memory &m) { return !m.empty(); }));
}
// With gray memories 0 and 3 present the mask is 1 + 8 = 9.
uint32_t Images::gray_mask() const {
    uint32_t mask = 0;
    for (int n = 0; n < kImageMemories; ++n)
        if (!gray_[n].empty()) mask |= 1u << n;
    return mask;
}

// An absent memory leaves the selection as it was. The |= keeps an earlier change pending until
// compose has drawn it, even if the same memory is selected again.
bool Images::show_gray(int32_t n) {
    if (!gray(n)) return false;
    selection_changed_ |= n != shown_gray_;
    shown_gray_ = n;
    return true;
}

bool Images::show_binary(int32_t n) {
    if (!binary(n)) return false;
    selection_changed_ |= n != shown_binary_;
    shown_binary_ = n;
    return true;
}

// The planes are rewritten only when the selection or a shown memory's pixels changed since
// the last time, so the module's own fills of planes 0..5 stay until the image changes.
void Images::compose(Screen &screen) {
    // Either pointer is null when no memory of that kind is present.
    const uint8_t *g = gray(shown_gray_), *b = binary(shown_binary_);
    auto unchanged = [this](const uint8_t *now, bool handed_out, const Memory &last) {
        if (!now || !handed_out) return true; // nothing shown, or nothing can have written it
        return std::memcmp(now, last.data(), bytes()) == 0;
    };
    // The flag is tested first, which spares both comparisons after a new selection. Testing g and
    // b before the hand-out flags also keeps the index valid when nothing is shown.
    if (!selection_changed_ && unchanged(g, g && gray_out_[shown_gray_], last_gray_) &&
        unchanged(b, b && binary_out_[shown_binary_], last_binary_))
        return;
    selection_changed_ = false;
    // Copies are taken even of memories not handed out yet, so a later hand-out has something to
    // be compared with.
    last_gray_ = g ? Memory(g, g + bytes()) : Memory();
    last_binary_ = b ? Memory(b, b + bytes()) : Memory();

    // A larger image is cropped to the screen; a smaller one fills the top-left corner and leaves
    // the remaining pixels alone.
    const int w = std::min(width_, kScreenWidth), h = std::min(height_, kScreenHeight);
    uint8_t *planes = screen.data();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The two buffers have different row lengths: width_ for the image, kScreenWidth for
            // the planes.
            size_t at = static_cast<size_t>(y) * width_ + x;
            // Drops the two low bits to fit the six gray planes: 200 becomes 50 and 255 becomes
            // 63.
            uint8_t level = g ? static_cast<uint8_t>(g[at] >> 2) : 0;
            // A nonzero binary pixel covers the gray one at full level.
            if (b && b[at]) level = kGrayPlanes;
            uint8_t &p = planes[static_cast<size_t>(y) * kScreenWidth + x];
            // Only the gray bits are replaced, so text and graphics drawn over the image survive.
            p = static_cast<uint8_t>((p & ~kGrayPlanes) | level);
        }
    ++screen.generation;
}

// Turns an address into readable text: 5 bytes into gray memory 2 gives "gray memory 2 + 5", and
// its first byte plain "gray memory 2". An address inside no memory gives an empty string.
std::string Images::name_of(const void *address) const {
    auto *p = static_cast<const uint8_t *>(address);
    auto find = [&](const std::array<Memory, kImageMemories> &kind, const char *what) {
        for (int n = 0; n < kImageMemories; ++n) {
            const Memory &m = kind[n];
            if (m.empty() || p < m.data() || p >= m.data() + m.size()) continue;
            std::string name = std::string(what) + " memory " + std::to_string(n);
            if (p != m.data()) name += " + " + std::to_string(p - m.data());
            return name;
        }
        return std::string();
    };
    std::string name = find(gray_, "gray");
    return name.empty() ? find(binary_, "binary") : name;
}

// ---- PGM files -----------------------------------------------------------------------------

namespace {

// The next header field of a PGM: whitespace and '#' comments before it are skipped.
bool next_field(const std::string &data, size_t &at, std::string &field) {
    // A comment may be followed by more whitespace or another comment, so both are skipped until
    // neither is found.
    for (;;) {
        while (at < data.size() && std::isspace(static_cast<unsigned char>(data[at]))) ++at;
        if (at < data.size() && data[at] == '#') {
            while (at < data.size() && data[at] != '\n') ++at;
            continue;
        }
        break;
    }
    // The field ends before its delimiter and leaves `at` on it, which lets load_pgm check the
    // character after maxval.
    size_t start = at;
    while (at < data.size() && !std::isspace(static_cast<unsigned char>(data[at])) &&
           data[at] != '#')
        ++at;
    field = data.substr(start, at - start);
    return !field.empty();
}

bool header_number(const std::string &data, size_t &at, long &value) {
    std::string field;
    // At most nine digits keeps the value within a 32-bit long, so std::stol cannot throw.
    if (!next_field(data, at, field) || field.size() > 9) return false;
    for (char c : field)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    value = std::stol(field);
    return true;
}

}  // namespace

// Every check comes before the first write to the memory, so a rejected file leaves its pixels
// untouched.
bool Images::load_pgm(int n, const std::string &path, std::string &error) {
    uint8_t *memory = gray(n);
    if (!memory) {
        error = path + ": gray memory " + std::to_string(n) + " is not present";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot read the image";
        return false;
    }
    std::ostringstream content;
    content << in.rdbuf();
    const std::string data = content.str();

    size_t at = 0;
    std::string magic;
    long w, h, maxval;
    if (!next_field(data, at, magic) || magic != "P5") {
        error = path + ": not a binary PGM image (it must start with P5)";
        return false;
    }
    if (!header_number(data, at, w) || !header_number(data, at, h) ||
        !header_number(data, at, maxval) || at >= data.size() ||
        !std::isspace(static_cast<unsigned char>(data[at]))) {
        error = path + ": the PGM header (width, height, maxval) is malformed";
        return false;
    }
    // Exactly one is skipped, since the first pixel may itself have the value of a whitespace
    // character.
    ++at; // the single whitespace before the pixels
    if (maxval < 1 || maxval > 255) {
        error = path + ": maxval " + std::to_string(maxval) +
                " is not supported (one byte a pixel: 1 to 255)";
        return false;
    }
    if (w != width_ || h != height_) {
        error = path + ": the image is " + std::to_string(w) + " x " + std::to_string(h) +
                "; the image memories are " + std::to_string(width_) + " x " +
                std::to_string(height_);
        return false;
    }
    // Bytes after the last pixel are accepted and ignored.
    if (data.size() - at < bytes()) {
        error = path + ": the pixels end early (" + std::to_string(data.size() - at) + " of " +
                std::to_string(bytes()) + " bytes)";
        return false;
    }
    const auto *pixels = reinterpret_cast<const unsigned char *>(data.data() + at);
    for (size_t i = 0; i < bytes(); ++i)
        if (pixels[i] > maxval) {
            error = path + ": pixel " + std::to_string(i) + " is " + std::to_string(pixels[i]) +
                    ", above maxval " + std::to_string(maxval);
            return false;
        }
    // Scales to 0..255, with maxval / 2 added to round to nearest: with maxval 100, a pixel of 50
    // gives (12750 + 50) / 100 = 128.
    for (size_t i = 0; i < bytes(); ++i)
        memory[i] = static_cast<uint8_t>((pixels[i] * 255 + maxval / 2) / maxval);
    // compose compares pixels only for memories that were handed out, so a load has to raise the
    // flag itself.
    selection_changed_ |= n == shown_gray_; // shown at the next look
    return true;
}

// Stops at the first fault; files loaded before it stay loaded. If two files name the same memory,
// the later one replaces the earlier.
bool load_gray_images(Host &host, std::string &error) {
    for (auto &file : host.options.images.gray_images)
        if (!host.images.load_pgm(file.memory, file.path, error)) return false;
    return true;
}

// ---- User services ---------------------------------------------------------------------------

namespace {

// Word 1 is the memory number; an absent memory passes null on to answer_address.
void gray_address(Host &h, ServiceBlock &b) {
    answer_address(b, h.images.hand_out_gray(arg(b, 1)));
}
void binary_address(Host &h, ServiceBlock &b) {
    answer_address(b, h.images.hand_out_binary(arg(b, 1)));
}

// The screen is redrawn before the service answers. On -1 both the selection and the screen stay
// as they were.
void show_gray(Host &h, ServiceBlock &b) {
    bool shown = h.images.show_gray(arg(b, 1));
    if (shown) h.images.compose(h.screen);
    answer(b, shown ? 0 : -1);
}

void show_binary(Host &h, ServiceBlock &b) {
    bool shown = h.images.show_binary(arg(b, 1));
    if (shown) h.images.compose(h.screen);
    answer(b, shown ? 0 : -1);
}

// The channels the shared area keeps a level pair for: 0..7, 10 and 11.
bool has_pair(int32_t channel) { return (channel >= 0 && channel <= 7) || channel == 10 || channel == 11; }

// A refused channel leaves the previous one selected. channel_value uses the stored channel as an
// index without testing it, so this check is what keeps bad numbers out.
void select_channel(Host &h, ServiceBlock &b) {
    int32_t channel = arg(b, 1);
    if (!has_pair(channel)) return answer(b, -1);
    h.images.channel = channel;
    answer(b, 0);
}

// The value goes to the channel that service 216 last selected, so the order of the two calls
// matters.
void channel_value(Host &h, ServiceBlock &b) {
    h.images.channel_values[h.images.channel] = arg(b, 1);
    answer(b, 0);
}

}  // namespace

void bind_image_memory_services(ServiceTable &t) {
    t.bind(212, channel_value);
    t.bind(216, select_channel);
    t.bind(302, gray_address);
    t.bind(303, binary_address);
    t.bind(315, show_gray);
    t.bind(316, show_binary);
}

}  // namespace tolvan
