// The image memories: sixteen gray and sixteen binary, each image width × image height bytes
// (user services 317 and 318), present or absent by the host's options. One memory of each
// kind is shown in planes 0..5 of the screen: the gray level (the pixel's top six bits), and
// the brightest level wherever the shown binary memory has a pixel set.
//
// The module writes the memories directly, so the host cannot see a change as it happens;
// compose() brings the planes up to date and is called whenever the operator may look (each
// pointer report, the end of the run) and when the selection changes. Only a memory whose
// address the module was given can change behind the host's back, so only such a memory is
// compared with what was shown last: a module that never asks costs nothing per report.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tolvan/device/planes.h"

namespace tolvan {

constexpr int kImageMemories = 16;

struct ImageOptions {
    // The image size that 317 and 318 answer; the screen stays 512 × 480 and shows the image
    // from its top-left corner.
    int width = kScreenWidth, height = kScreenHeight;
    std::vector<int> gray{0}, binary{0}; // the memories present
};

class Images {
public:
    explicit Images(const ImageOptions &options);

    int width() const { return width_; }
    int height() const { return height_; }
    size_t bytes() const { return static_cast<size_t>(width_) * height_; }

    // A present memory's pixels; null for an absent one or a number outside 0..15.
    uint8_t *gray(int32_t n);
    uint8_t *binary(int32_t n);
    // The same, for the module (302 / 303): from then on the module may write the memory, so
    // compose() compares it with what it last showed.
    uint8_t *hand_out_gray(int32_t n);
    uint8_t *hand_out_binary(int32_t n);
    bool is_present(bool binary, int32_t n) const; // memory n of its kind (0..15 only)
    int present_gray() const;                      // how many gray memories are present
    int present_binary() const;
    uint32_t gray_mask() const; // bit n set for each present gray memory n

    // Shows memory n of its kind; false (nothing changes) when it is not present.
    bool show_gray(int32_t n);
    bool show_binary(int32_t n);
    int shown_gray() const { return shown_gray_; }
    int shown_binary() const { return shown_binary_; }
    void compose(Screen &screen) {
        if (selection_changed_ || shown_may_have_changed()) compose_changed(screen);
    }
    // Whether compose() would rewrite the planes now (the selection or a shown memory's
    // pixels changed since it last did), and the planes it would leave, written over a copy
    // of the screen's pixels: for whoever must see the frame a look would show without
    // looking (the inspector), leaving the run as it is.
    bool compose_due() const;
    void show_levels(uint8_t *planes) const;

    // "gray memory 3" for an address inside a present memory, else empty (for the trace).
    std::string name_of(const void *address) const;

    // Puts an image of exactly bytes() pixels into gray memory n; false (nothing changes) for
    // an absent memory or an image of another size.
    bool load_gray(int n, const std::vector<uint8_t> &pixels);
    bool load_binary(int n, const std::vector<uint8_t> &pixels);

    // ---- What the image engine keeps between calls -----------------------------------------
    std::map<int32_t, std::array<int32_t, 2>> kept; // two-form services: code -> stored words
    int32_t channel = -1;                           // the channel user service 216 accepted
    std::map<int32_t, int32_t> channel_values;      // user service 212's value per channel

private:
    using Memory = std::vector<uint8_t>; // empty: not present
    static uint8_t *pixels(std::array<Memory, kImageMemories> &kind, int32_t n);
    // Whether the module holds the address of a shown memory, so may have written it.
    bool shown_may_have_changed() const {
        return (shown_gray_ >= 0 && gray_out_[shown_gray_]) ||
               (shown_binary_ >= 0 && binary_out_[shown_binary_]);
    }
    void compose_changed(Screen &screen);
    int width_, height_;
    std::array<Memory, kImageMemories> gray_, binary_;
    std::array<bool, kImageMemories> gray_out_{}, binary_out_{}; // address given to the module
    int shown_gray_ = -1, shown_binary_ = -1;
    bool selection_changed_ = true;
    Memory last_gray_, last_binary_; // what compose() last showed
};

} // namespace tolvan
