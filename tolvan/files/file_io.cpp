#include "tolvan/files/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        why = "is a folder";
        return ReadFault::Unreadable;
    }
    char chunk[1 << 16];
    while (contents.size() <= limit) {
        const size_t want = std::min(sizeof chunk, limit + 1 - contents.size());
        const ssize_t n = ::read(fd, chunk, want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return unreadable(why, error);
        }
        if (n == 0) break;
        contents.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    if (contents.size() <= limit) return ReadFault::None;
    contents.clear();
    why = "is larger than " + std::to_string(limit) + " bytes";
    return ReadFault::TooLarge;
}

} // namespace tolvan
