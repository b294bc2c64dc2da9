// Files in and out of the host: reading an input whole.
#pragma once
#include <string>

namespace tolvan {

enum class ReadFault { None, Folder, Unreadable };

// Reads the whole file at `path` into `contents`; ReadFault::None on success.
ReadFault read_file(const std::string &path, std::string &contents);

}  // namespace tolvan
