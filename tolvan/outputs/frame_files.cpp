/*
 * Saves a screen either as a PNG of its rendered colours or as a PGM holding the raw plane bytes.
 * Each writer supplies only the step that fills a file; a shared helper chooses the temporary
 * name, runs the step and renames the result over the target.
 */
#include "tolvan/outputs/frame_files.h"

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

#include "tolvan/outputs/frame_rgb.h"

namespace tolvan {
namespace {

std::string temporary_of(const std::string &path) { return path + ".part"; }

// `write` gets the temporary path and returns whether it succeeded. On false the partial file is
// removed and an existing target stays untouched.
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
        // Buffered bytes may fail to reach the disk only at this point, so the state is read after
        // closing.
        out.close();
        return static_cast<bool>(out);
    });
}

bool can_write(const std::string &path, std::string &why) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        why = "is a folder";
        return false;
    }
    // Uses the name the writers will use, and leaves an existing file at `path` unopened.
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
