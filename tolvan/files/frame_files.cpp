/*
 * Encodes the host's screen as PNG or PGM bytes and writes them to a path. save does the shared
 * work: it composes the frame, calls the encoder it was given and hands the result to
 * write_output. An empty string from the encoder stands for a failed encoding; that and a failed
 * write are both reported on the host and returned as false.
 */
#include "tolvan/files/frame_files.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include "tolvan/core/host_system.h"
#include "tolvan/files/frame_rgb.h"
#include "tolvan/files/output_file.h"

namespace tolvan {
namespace {

// Takes encoded bytes from stb; `context` is the std::string that png_of passed in.
void append(void *context, void *data, int size) {
    static_cast<std::string *>(context)->append(static_cast<const char *>(data),
                                                static_cast<size_t>(size));
}

bool save(Host &host, const std::string &path, const char *what,
          std::string (*bytes_of)(const Screen &)) {
    // Must come first: the encoder reads host.screen() as it stands.
    host.compose_frame();
    std::string why;
    const std::string bytes = bytes_of(host.screen());
    if (bytes.empty())
        why = "it could not be encoded";
    else if (write_output(path, bytes, why))
        return true;
    host.report(std::string("cannot write the ") + what + " " + path + ": " + why + "; the " +
                what + " is lost");
    return false;
}

} // namespace

// stb reports only a failed encoding (an allocation); the bytes are written and checked here.
std::string png_of(const Screen &screen) {
    const auto rgb = render_rgb(screen);
    std::string png;
    if (!stbi_write_png_to_func(append, &png, kScreenWidth, kScreenHeight, 3, rgb.data(),
                                kScreenWidth * 3))
        png.clear();
    return png;
}

std::string pgm_of(const Screen &screen) {
    std::string pgm =
        "P5\n" + std::to_string(kScreenWidth) + ' ' + std::to_string(kScreenHeight) + "\n255\n";
    // The planes go out unconverted and without the cursor, one byte a pixel: a 15-byte header,
    // then 245760 bytes.
    pgm.append(reinterpret_cast<const char *>(screen.data()),
               static_cast<size_t>(kScreenWidth) * kScreenHeight);
    return pgm;
}

bool save_screenshot(Host &host, const std::string &path) {
    return save(host, path, "screenshot", png_of);
}

bool save_dump(Host &host, const std::string &path) { return save(host, path, "dump", pgm_of); }

} // namespace tolvan
