#include "tolvan/files/frame_files.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include <cctype>
#include <vector>

#include "tolvan/core/host_system.h"
#include "tolvan/files/file_io.h"
#include "tolvan/files/frame_rgb.h"
#include "tolvan/files/output_file.h"

namespace tolvan {
namespace {

void append(void *context, void *data, int size) {
    static_cast<std::string *>(context)->append(static_cast<const char *>(data),
                                                static_cast<size_t>(size));
}

} // namespace

bool save_reported(Host &host, const std::string &path, const std::string &what,
                   const std::string &bytes) {
    std::string why;
    if (bytes.empty())
        why = "it could not be encoded";
    else if (write_output(path, bytes, why))
        return true;
    host.report("cannot write the " + what + " " + shown(path) + ": " + why + "; the " + what +
                " is lost");
    return false;
}

// stb reports only a failed encoding (an allocation); the bytes are written and checked by
// the output writer.
std::string png_bytes(const uint8_t *pixels, int width, int height, int channels) {
    std::string png;
    if (!stbi_write_png_to_func(append, &png, width, height, channels, pixels, width * channels))
        png.clear();
    return png;
}

std::string pgm_bytes(const uint8_t *pixels, int width, int height) {
    std::string pgm = "P5\n" + std::to_string(width) + ' ' + std::to_string(height) + "\n255\n";
    pgm.append(reinterpret_cast<const char *>(pixels), static_cast<size_t>(width) * height);
    return pgm;
}

std::string png_of(const Screen &screen) {
    const auto rgb = render_rgb(screen);
    return png_bytes(rgb.data(), kScreenWidth, kScreenHeight, 3);
}

std::string pgm_of(const Screen &screen) {
    return pgm_bytes(screen.data(), kScreenWidth, kScreenHeight);
}

PictureFormat picture_format(const std::string &path) {
    if (path.size() < 4) return PictureFormat::None;
    std::string end = path.substr(path.size() - 4);
    for (char &c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return end == ".png"   ? PictureFormat::Png
           : end == ".pgm" ? PictureFormat::Pgm
                           : PictureFormat::None;
}

bool save_memory(Host &host, bool binary, int n, const std::string &path) {
    Images &images = host.images();
    const std::string what =
        std::string(binary ? "binary" : "gray") + " memory " + std::to_string(n);
    const uint8_t *memory = binary ? images.binary(n) : images.gray(n);
    const PictureFormat format = picture_format(path);
    if (!memory || format == PictureFormat::None) {
        host.report("cannot write the " + what + " " + path + ": " +
                    (memory ? "the name ends in neither .png nor .pgm" : "it is not present") +
                    "; the " + what + " is lost");
        return false;
    }
    std::vector<uint8_t> shown;
    if (binary) {
        shown.assign(memory, memory + images.bytes());
        for (uint8_t &p : shown) p = p ? 255 : 0;
        memory = shown.data();
    }
    const int w = images.width(), h = images.height();
    return save_reported(host, path, what,
                         format == PictureFormat::Png ? png_bytes(memory, w, h, 1)
                                                      : pgm_bytes(memory, w, h));
}

bool save_screenshot(Host &host, const std::string &path) {
    host.compose_frame();
    return save_reported(host, path, "screenshot", png_of(host.screen()));
}

bool save_dump(Host &host, const std::string &path) {
    host.compose_frame();
    return save_reported(host, path, "dump", pgm_of(host.screen()));
}

} // namespace tolvan
