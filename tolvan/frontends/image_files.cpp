/*
 * Loads the command line's pictures into the host's gray and binary memories. make_present has to
 * extend the options before the host is built from them, or load_image_files refuses the file
 * because its memory is not present.
 */
#include "tolvan/frontends/image_files.h"

#include <algorithm>

#include "tolvan/files/file_io.h"
#include "tolvan/frontends/exit_status.h"

namespace tolvan {

namespace {

void make_present(std::vector<int> &present, const std::vector<MemoryFile> &files) {
    for (const auto &file : files)
        if (std::find(present.begin(), present.end(), file.memory) == present.end())
            present.push_back(file.memory);
}

} // namespace

void make_present(ImageOptions &images, const ImageFiles &files) {
    make_present(images.gray, files.gray);
    make_present(images.binary, files.binary);
}

bool load_image_files(Host &host, const ImageFiles &files, std::string &error, int *status) {
    Images &images = host.images();
    std::vector<uint8_t> pixels;
    // Gray files go first, so a fault among them is the one reported even when a binary file is
    // bad too.
    for (bool binary : {false, true})
        for (const MemoryFile &file : binary ? files.binary : files.gray) {
            if (!images.is_present(binary, file.memory)) {
                error = shown(file.path) + ": " + (binary ? "binary" : "gray") + " memory " +
                        std::to_string(file.memory) + " is not present";
                if (status) *status = kExitBadUsage;
                return false;
            }
            // Reset for each file; it alone decides between the two statuses when the read fails.
            bool unreadable = false;
            if (!read_picture(file.path, images.width(), images.height(), files.fit, pixels, error,
                              &unreadable)) {
                if (status) *status = unreadable ? kExitNoInput : kExitBadData;
                return false;
            }
            if (binary) {
                // Done in place before loading: level 127 becomes 0 and level 128 becomes 1.
                for (uint8_t &p : pixels) p = p >= 128 ? 1 : 0;
                images.load_binary(file.memory, pixels);
            } else {
                images.load_gray(file.memory, pixels);
            }
        }
    return true;
}

} // namespace tolvan
