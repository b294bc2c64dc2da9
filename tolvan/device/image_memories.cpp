// The image memories and what the screen shows of them.
#include "tolvan/device/image_memories.h"

#include <algorithm>
#include <cstring>

namespace tolvan {

// A memory is present when its vector is not empty; numbers outside 0 to kImageMemories - 1 in the
// options are skipped.
Images::Images(const ImageOptions &o) : width_(o.width), height_(o.height) {
    auto make_present = [this](std::array<Memory, kImageMemories> &kind, int n) {
        if (n >= 0 && n < kImageMemories) kind[n].assign(bytes(), 0);
    };
    for (int n : o.gray) make_present(gray_, n);
    for (int n : o.binary) make_present(binary_, n);
    // The lowest present memory of each kind is shown from the start.
    for (int n = kImageMemories - 1; n >= 0; --n) {
        // Counting down lets the last assignment win: with gray memories 1 and 3 present, 3 is set
        // first and 1 then replaces it.
        if (!gray_[n].empty()) shown_gray_ = n;
        if (!binary_[n].empty()) shown_binary_ = n;
    }
}

// Gives null for a number out of range or a memory that is not present, so callers test the
// pointer instead of the number.
uint8_t *Images::pixels(std::array<Memory, kImageMemories> &kind, int32_t n) {
    if (n < 0 || n >= kImageMemories || kind[n].empty()) return nullptr;
    return kind[n].data();
}
uint8_t *Images::gray(int32_t n) { return pixels(gray_, n); }
bool Images::is_present(bool binary, int32_t n) const {
    return n >= 0 && n < kImageMemories && !(binary ? binary_ : gray_)[n].empty();
}
uint8_t *Images::binary(int32_t n) { return pixels(binary_, n); }

// Marks the memory as one that may be written from outside. The holder can write at any later time
// without a call here, so compose_due compares the pixels of marked memories; a write through
// plain gray() would go unnoticed.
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
    return static_cast<int>(
        std::count_if(gray_.begin(), gray_.end(), [](const Memory &m) { return !m.empty(); }));
}
int Images::present_binary() const {
    return static_cast<int>(
        std::count_if(binary_.begin(), binary_.end(), [](const Memory &m) { return !m.empty(); }));
}
// Bit n stands for gray memory n: memories 0 and 2 present give 5.
uint32_t Images::gray_mask() const {
    uint32_t mask = 0;
    for (int n = 0; n < kImageMemories; ++n)
        if (!gray_[n].empty()) mask |= 1u << n;
    return mask;
}

bool Images::show_gray(int32_t n) {
    if (!gray(n)) return false;
    // The |= keeps a change that is still waiting to be composed; choosing the memory already
    // shown asks for no redraw.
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
bool Images::compose_due() const {
    if (selection_changed_) return true;
    auto changed = [this](int shown, const std::array<Memory, kImageMemories> &kind,
                          const std::array<bool, kImageMemories> &out, const Memory &last) {
        // Testing the mark first also spares a full compare for memories that were never handed
        // out.
        if (shown < 0 || !out[shown]) return false; // nothing shown, or nothing wrote it
        return std::memcmp(kind[shown].data(), last.data(), bytes()) != 0;
    };
    return changed(shown_gray_, gray_, gray_out_, last_gray_) ||
           changed(shown_binary_, binary_, binary_out_, last_binary_);
}

void Images::compose_changed(Screen &screen) {
    if (!compose_due()) return;
    const uint8_t *g = gray(shown_gray_), *b = binary(shown_binary_);
    selection_changed_ = false;
    // Copies what is about to be drawn, as the base for the next compare; with nothing shown the
    // copy is empty.
    last_gray_ = g ? Memory(g, g + bytes()) : Memory();
    last_binary_ = b ? Memory(b, b + bytes()) : Memory();
    show_levels(screen.data());
    ++screen.generation;
}

// Row by row, with the choice of memories made once, so the compiler can vectorise each row.
void Images::show_levels(uint8_t *planes) const {
    const uint8_t *g =
        shown_gray_ >= 0 && !gray_[shown_gray_].empty() ? gray_[shown_gray_].data() : nullptr;
    const uint8_t *b = shown_binary_ >= 0 && !binary_[shown_binary_].empty()
                           ? binary_[shown_binary_].data()
                           : nullptr;
    // A larger image is cropped at the right and bottom; a smaller one leaves the rest of the
    // screen untouched.
    const int w = std::min(width_, kScreenWidth), h = std::min(height_, kScreenHeight);
    auto rows = [&](auto level_at) {
        for (int y = 0; y < h; ++y) {
            // Source and screen rows have different strides, so each offset uses its own width.
            const size_t from = static_cast<size_t>(y) * width_;
            uint8_t *p = planes + static_cast<size_t>(y) * kScreenWidth;
            for (int x = 0; x < w; ++x)
                p[x] = static_cast<uint8_t>((p[x] & ~kGrayPlanes) | level_at(from + x));
        }
    };
    // Drops the two low bits to fit 8-bit gray into six planes: 200 becomes 50, 255 becomes 63.
    auto gray = [g](size_t at) { return static_cast<uint8_t>(g[at] >> 2); };
    if (g && b)
        rows([&](size_t at) { // a set binary pixel shows at the brightest level
            return static_cast<uint8_t>(gray(at) | (b[at] ? kGrayPlanes : 0));
        });
    else if (g)
        rows(gray);
    else if (b)
        rows([b](size_t at) { return static_cast<uint8_t>(b[at] ? kGrayPlanes : 0); });
    else
        rows([](size_t) { return uint8_t(0); });
}

// Turns an address inside a memory into text: 10 bytes into gray memory 2 gives "gray memory 2 +
// 10", its first byte just "gray memory 2". An address in no memory gives an empty string.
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

// The pixel count must match the memory exactly; otherwise nothing is written and the result is
// false.
bool Images::load_gray(int n, const std::vector<uint8_t> &pixels) {
    uint8_t *memory = gray(n);
    if (!memory || pixels.size() != bytes()) return false;
    std::copy(pixels.begin(), pixels.end(), memory);
    // Needed because compose_due does not compare a memory that was never handed out, so this load
    // would otherwise stay off the screen.
    selection_changed_ |= n == shown_gray_; // shown at the next look
    return true;
}

bool Images::load_binary(int n, const std::vector<uint8_t> &pixels) {
    uint8_t *memory = binary(n);
    if (!memory || pixels.size() != bytes()) return false;
    std::copy(pixels.begin(), pixels.end(), memory);
    selection_changed_ |= n == shown_binary_;
    return true;
}

} // namespace tolvan
