// Files in and out of the host: reading an input whole, never more than it can mean.
#pragma once
#include <cstddef>
#include <string>

namespace tolvan {

enum class ReadFault { None, Unreadable, TooLarge };

// Reads the whole file at `path` into `contents`, at most `limit` bytes: a longer input (an
// endless one too) is TooLarge after reading one byte more. A fault's reason in `why` (the
// system's, "is a folder", "is larger than N bytes").
ReadFault read_file(const std::string &path, size_t limit, std::string &contents, std::string &why);

} // namespace tolvan
