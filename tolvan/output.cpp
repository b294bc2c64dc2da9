/*
 * Turns the screen's planes into an RGB picture saved as PNG, or saves the plane bytes unchanged
 * as PGM. Both writers pass their writing step to one helper, which fills a temporary file beside
 * the target and renames it only if that step succeeded. A separate check opens the same temporary
 * name in advance, so it meets the same folder and permissions as the real write.
 */
#include "output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace tolvan {
namespace {

// The cursor: an arrow 12 pixels high, '#' drawn black, '.' white, its tip at the position.
constexpr const char *kArrow[] = {
    "#",          "##",         "#.#",        "#..#",       "#...#",      "#....#",
    "#.....#",    "#......#",   "#.......#",  "#....#####", "#..#",       "##",
};

void draw_cursor(std::vector<uint8_t> &rgb, const Cursor &c) {
    for (int r = 0; r < 12; ++r)
        for (int i = 0; kArrow[r][i]; ++i) {
            // Widened to 64 bits so that a position near the int limit cannot overflow; pixels off
            // the screen are then skipped one by one.
            int64_t x = int64_t(c.x) + i, y = int64_t(c.y) + r;
            if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) continue;
            uint8_t v = kArrow[r][i] == '#' ? 0 : 255;
            uint8_t *p = &rgb[(static_cast<size_t>(y) * kScreenWidth + x) * 3];
            p[0] = p[1] = p[2] = v;
        }
}

std::string temporary_of(const std::string &path) { return path + ".part"; }

template <class Write>
bool write_atomically(const std::string &path, Write write) {
    std::string temporary = temporary_of(path);
    if (!write(temporary)) {
        std::remove(temporary.c_str());
        return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace

std::vector<uint8_t> render_rgb(const Screen &screen) {
    std::vector<uint8_t> rgb(static_cast<size_t>(kScreenWidth) * kScreenHeight * 3);
    const uint8_t *px = screen.data();
    for (size_t i = 0; i < static_cast<size_t>(kScreenWidth) * kScreenHeight; ++i) {
        uint8_t v = px[i], *p = &rgb[i * 3];
        // Text hides graphics, and graphics hide the gray image.
        if (v & kTextPlane) {
            p[0] = p[1] = p[2] = 255;
        } else if (v & kGraphicsPlane) {
            p[0] = 0, p[1] = 230, p[2] = 64;
        } else {
            // Stretches the six-bit level to a full byte: 32 gives 8160 / 63 = 129, and 63 gives
            // 255.
            uint8_t g = static_cast<uint8_t>((v & kGrayPlanes) * 255 / kGrayPlanes);
            p[0] = p[1] = p[2] = g;
        }
    }
    if (screen.cursor.shown) draw_cursor(rgb, screen.cursor);
    return rgb;
}

bool write_png(const std::string &path, const Screen &screen) {
    auto rgb = render_rgb(screen);
    return write_atomically(path, [&](const std::string &file) {
        return stbi_write_png(file.c_str(), kScreenWidth, kScreenHeight, 3, rgb.data(),
                              kScreenWidth * 3) != 0;
    });
}

bool write_pgm(const std::string &path, const Screen &screen) {
    return write_atomically(path, [&](const std::string &file) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << "P5\n" << kScreenWidth << ' ' << kScreenHeight << "\n255\n";
        out.write(reinterpret_cast<const char *>(screen.data()),
                  static_cast<std::streamsize>(kScreenWidth) * kScreenHeight);
        // Closing flushes the buffer, so a full disk shows in the stream state before the rename.
        out.close();
        return static_cast<bool>(out);
    });
}

bool can_write(const std::string &path, std::string &why) {
    std::error_code ec;
    // The temporary name could be opened even if `path` itself is a folder, so that case needs its
    // own test.
    if (std::filesystem::is_directory(path, ec)) {
        why = "is a folder";
        return false;
    }
    const std::string temporary = temporary_of(path);
    std::FILE *f = std::fopen(temporary.c_str(), "wb");
    if (!f) {
        why = std::strerror(errno);
        return false;
    }
    std::fclose(f);
    std::remove(temporary.c_str());
    return true;
}

}  // namespace tolvan
