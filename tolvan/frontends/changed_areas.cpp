/*
 * Compares two RGB frames row by row and grows one rectangle over each run of consecutive changed
 * rows, falling back to a single bounding rectangle when there are too many.
 */
#include "tolvan/frontends/changed_areas.h"

#include <algorithm>
#include <cstring>

namespace tolvan {
namespace {

constexpr size_t kRowBytes = static_cast<size_t>(kScreenWidth) * 3;

// The first and last changed pixel of a row, or false when the row is the same.
bool changed_span(const uint8_t *before, const uint8_t *after, int &first, int &last) {
    if (std::memcmp(before, after, kRowBytes) == 0) return false;
    auto same = [&](int x) { return std::memcmp(before + x * 3, after + x * 3, 3) == 0; };
    // The rows are known to differ here, so both scans meet a changed pixel and stop inside the
    // row without a bound check.
    first = 0;
    while (same(first)) ++first;
    last = kScreenWidth - 1;
    while (same(last)) --last;
    return true;
}

} // namespace

std::vector<Rect> changed_areas(const std::vector<uint8_t> &before,
                                const std::vector<uint8_t> &after, size_t most) {
    const Rect whole{0, 0, kScreenWidth - 1, kScreenHeight - 1};
    if (before.size() != kRowBytes * kScreenHeight || after.size() != before.size()) return {whole};
    std::vector<Rect> areas;
    bool in_run = false;
    for (int y = 0; y < kScreenHeight; ++y) {
        int first, last;
        if (!changed_span(&before[y * kRowBytes], &after[y * kRowBytes], first, last)) {
            in_run = false;
            continue;
        }
        // Changes at pixels 5 to 9 of row 3 and 2 to 6 of row 4 give one rectangle, x 2 to 9 and y
        // 3 to 4.
        if (in_run) {
            Rect &r = areas.back();
            r.x0 = std::min<int64_t>(r.x0, first);
            r.x1 = std::max<int64_t>(r.x1, last);
            r.y1 = y;
        } else {
            areas.push_back({first, y, last, y});
            in_run = true;
        }
    }
    if (areas.size() <= most) return areas;
    Rect all = areas.front();
    for (const Rect &r : areas) {
        all.x0 = std::min(all.x0, r.x0);
        all.x1 = std::max(all.x1, r.x1);
        // Areas run top to bottom, so the last one sets the lower edge.
        all.y1 = r.y1;
    }
    return {all};
}

} // namespace tolvan
