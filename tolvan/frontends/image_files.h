// The pictures of the command line (--gray-image, --binary-image N:FILE, --image-fit): the
// front end reads them and hands the host their pixels.
#pragma once
#include <string>
#include <vector>

#include "tolvan/core/host_system.h"
#include "tolvan/files/picture_reader.h"

namespace tolvan {

// A picture file for image memory `memory` (loaded at start, or written at the end).
struct MemoryFile {
    int memory;
    std::string path;
};

struct ImageFiles {
    std::vector<MemoryFile> gray, binary; // loaded at start, their memories made present
    ImageFit fit = ImageFit::Exact;       // how a picture of another size is taken
};

// The memories the files go to made present, whatever the memories the options name.
void make_present(ImageOptions &images, const ImageFiles &files);

// Loads each picture into its memory (a binary memory takes 1 where the gray level is 128 or
// more, else 0); false with the first fault in `error` and (when given) the status to refuse
// the run with: kExitNoInput for a file that cannot be read, kExitBadData for a bad one,
// kExitBadUsage for a memory not present. A memory whose file is refused is left alone.
bool load_image_files(Host &host, const ImageFiles &files, std::string &error,
                      int *status = nullptr);

} // namespace tolvan
