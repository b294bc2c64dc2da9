/*
 * Puts PGM files into the host's gray memories: make_present adds the memories the files name to
 * the options, and load_gray_images fills them on a host that has them.
 */
#include "tolvan/frontends/gray_images.h"

#include <algorithm>

#include "tolvan/files/file_io.h"
#include "tolvan/files/pgm_reader.h"
#include "tolvan/frontends/exit_status.h"

namespace tolvan {

void make_present(ImageOptions &images, const std::vector<GrayImageFile> &files) {
    // A memory already listed is not added twice, so two files for memory 3 add one 3.
    for (const auto &file : files)
        if (std::find(images.gray.begin(), images.gray.end(), file.memory) == images.gray.end())
            images.gray.push_back(file.memory);
}

bool load_gray_images(Host &host, const std::vector<GrayImageFile> &files, std::string &error,
                      int *status) {
    Images &images = host.images();
    std::vector<uint8_t> pixels;
    // The first fault ends the loop; files before it stay loaded.
    for (const auto &file : files) {
        if (!images.gray(file.memory)) {
            error = shown(file.path) + ": gray memory " + std::to_string(file.memory) +
                    " is not present";
            if (status) *status = kExitBadUsage;
            return false;
        }
        bool unreadable = false;
        // The pixels must pass the reader before load_gray touches the memory.
        if (!read_pgm(file.path, images.width(), images.height(), pixels, error, &unreadable)) {
            if (status) *status = unreadable ? kExitNoInput : kExitBadData;
            return false;
        }
        images.load_gray(file.memory, pixels);
    }
    return true;
}

} // namespace tolvan
