// The gray images of the command line (--gray-image N:FILE.pgm): the front end reads them and
// hands the host their pixels.
#pragma once
#include <string>
#include <vector>

#include "tolvan/core/host_system.h"

namespace tolvan {

struct GrayImageFile {
    int memory;
    std::string path;
};

// The memories the files go to made present, whatever the memories the options name.
void make_present(ImageOptions &images, const std::vector<GrayImageFile> &files);

// Loads each file into its gray memory; false with the first fault in `error` and (when
// given) the status to refuse the run with: kExitNoInput for a file that cannot be read,
// kExitBadData for a bad one, kExitBadUsage for a memory not present. A memory whose file is
// refused is left alone.
bool load_gray_images(Host &host, const std::vector<GrayImageFile> &files, std::string &error,
                      int *status = nullptr);

} // namespace tolvan
