// Files in and out of the host: reading an input whole, never more than it can mean.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace tolvan {

enum class ReadFault { None, Unreadable, TooLarge };

// Reads the whole file at `path` into `contents`, at most `limit` bytes: a longer input (an
// endless one too) is TooLarge after reading one byte more (`contents` then holds the first
// `limit` + 1 bytes). A fault's reason in `why` (the system's, "is a folder", "is larger than
// N bytes").
ReadFault read_file(const std::string &path, size_t limit, std::string &contents, std::string &why);

// `text` with control bytes and bytes that are no valid UTF-8 escaped (\n, \r, \t, \xHH);
// `changed` tells whether anything was.
std::string escaped_text(std::string_view text, bool &changed);
// A path for a message: as it is when it is plain UTF-8 without control bytes (a Japanese
// name stays readable), else whole, in single quotes and escaped.
std::string shown(std::string_view path);

} // namespace tolvan
