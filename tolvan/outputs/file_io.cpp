/*
 * Reads a whole file into a string, byte for byte.
 */
#include "tolvan/outputs/file_io.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tolvan {

ReadFault read_file(const std::string &path, std::string &contents) {
    std::error_code ec;
    // Tested first, because on Linux opening a folder as a stream can succeed.
    if (std::filesystem::is_directory(path, ec)) return ReadFault::Folder;
    std::ifstream in(path, std::ios::binary);
    if (!in) return ReadFault::Unreadable;
    std::ostringstream text;
    text << in.rdbuf();
    contents = text.str();
    return ReadFault::None;
}

}  // namespace tolvan
