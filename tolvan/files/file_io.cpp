/*
 * Reads a whole input into memory under a size limit, and makes text printable for messages.
 * read_file tells success from too large only after its loop, by how many bytes it gathered. shown
 * relies on escaped_text, which walks the text with utf8_length and either copies a character
 * whole or escapes a single byte.
 */
#include "tolvan/files/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tolvan {
namespace {

ReadFault unreadable(std::string &why, int error) {
    why = std::strerror(error);
    return ReadFault::Unreadable;
}

} // namespace

ReadFault read_file(const std::string &path, size_t limit, std::string &contents,
                    std::string &why) {
    contents.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return unreadable(why, errno);
    struct stat st;
    // A folder can be opened for reading and only the read would fail; testing here gives the
    // plain reason.
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        why = "is a folder";
        return ReadFault::Unreadable;
    }
    char chunk[1 << 16];
    while (contents.size() <= limit) {
        // Asking for one byte past the limit tells a full file from a longer one: with limit 10
        // the reads stop at 11 bytes, while exactly 10 followed by the end of file is accepted.
        const size_t want = std::min(sizeof chunk, limit + 1 - contents.size());
        const ssize_t n = ::read(fd, chunk, want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Kept before close, which may set errno itself.
            const int error = errno;
            ::close(fd);
            return unreadable(why, error);
        }
        if (n == 0) break;
        contents.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    if (contents.size() <= limit) return ReadFault::None;
    why = "is larger than " + std::to_string(limit) + " bytes";
    return ReadFault::TooLarge;
}

namespace {

// The length of the valid UTF-8 character at the start of `s` (a control character, an
// invalid or cut sequence: 0).
size_t utf8_length(std::string_view s) {
    // Reads s[0] unchecked; escaped_text calls this only while text is left.
    const auto c = static_cast<unsigned char>(s[0]);
    if (c < 0x20 || c == 0x7F) return 0;
    if (c < 0x80) return 1;
    const size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    if (n == 0 || s.size() < n) return 0;
    for (size_t i = 1; i < n; ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0;
    const auto c1 = static_cast<unsigned char>(s[1]);
    if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0) || (c == 0xF0 && c1 < 0x90) ||
        (c == 0xF4 && c1 >= 0x90))
        return 0; // overlong, a surrogate, beyond U+10FFFF
    return n;
}

} // namespace

std::string escaped_text(std::string_view text, bool &changed) {
    std::string out;
    changed = false;
    while (!text.empty()) {
        const size_t n = utf8_length(text);
        if (n > 0) {
            out.append(text.substr(0, n));
            text.remove_prefix(n);
            continue;
        }
        changed = true;
        const auto c = static_cast<unsigned char>(text[0]);
        // Only one byte goes, so decoding resumes at the next one: a cut E3 81 at the end comes
        // out as \xE3\x81.
        text.remove_prefix(1);
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

std::string shown(std::string_view path) {
    bool changed;
    std::string text = escaped_text(path, changed);
    return changed ? "'" + text + "'" : text;
}

} // namespace tolvan
