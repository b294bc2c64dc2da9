#include "tolvan/files/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace tolvan {
namespace {

constexpr int kMaxLinks = 40; // as the kernel follows them

// The descriptor a path names by its spelling (/dev/stdout, /dev/fd/3, /proc/self/fd/3,
// /proc/<this process>/fd/3), or -1.
int descriptor_named(const std::string &path) {
    if (path == "/dev/stdin") return 0;
    if (path == "/dev/stdout") return 1;
    if (path == "/dev/stderr") return 2;
    const std::string prefixes[] = {"/dev/fd/", "/proc/self/fd/", "/proc/thread-self/fd/",
                                    "/proc/" + std::to_string(getpid()) + "/fd/"};
    for (const std::string &prefix : prefixes) {
        if (path.rfind(prefix, 0) != 0 || path.size() == prefix.size()) continue;
        const std::string digits = path.substr(prefix.size());
        if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
            return -1;
        return std::atoi(digits.c_str());
    }
    return -1;
}

std::string folder_of(const std::string &path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string &path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool fail(std::string &why, int error) {
    why = std::strerror(error);
    return false;
}

bool is_null_device(const struct stat &st) {
    static const dev_t null_device = [] {
        struct stat null;
        return stat("/dev/null", &null) == 0 ? null.st_rdev : makedev(1, 3);
    }();
    return S_ISCHR(st.st_mode) && st.st_rdev == null_device;
}

void identify(OutputTarget &target, const struct stat &st) {
    target.device = st.st_dev;
    target.inode = st.st_ino;
    target.null_device = is_null_device(st);
}

bool find_descriptor(int fd, OutputTarget &target, std::string &why) {
    target.kind = OutputTarget::Descriptor;
    target.descriptor = fd;
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0) {
        why = "descriptor " + std::to_string(fd) + " is not open";
        return false;
    }
    if ((flags & O_ACCMODE) == O_RDONLY) {
        why = "descriptor " + std::to_string(fd) + " is open for reading only";
        return false;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) return fail(why, errno);
    identify(target, st);
    return true;
}

// A regular file or a new path: replaced through a temporary file in its folder, which must
// be there and writable.
bool find_file(const std::string &at, OutputTarget &target, std::string &why) {
    target.kind = OutputTarget::File;
    if (name_of(at).empty()) {
        why = "names a folder, not a file";
        return false;
    }
    const std::string folder = folder_of(at);
    if (access(folder.c_str(), W_OK | X_OK) != 0) return fail(why, errno);
    if (target.exists) {
        target.target = at;
        return true;
    }
    char *real = realpath(folder.c_str(), nullptr);
    if (!real) return fail(why, errno);
    target.target = std::string(real) + (std::strcmp(real, "/") == 0 ? "" : "/") + name_of(at);
    std::free(real);
    return true;
}

// The temporary file beside `target`, created with a unique name: ".NAME.PID-N.tmp".
int create_temporary(const std::string &target, std::string &temporary) {
    static unsigned counter = 0;
    const std::string folder = folder_of(target), name = name_of(target).substr(0, 200);
    for (int tries = 0; tries < 100; ++tries) {
        temporary = folder + "/." + name + "." + std::to_string(getpid()) + "-" +
                    std::to_string(++counter) + ".tmp";
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// The replaced file's owner and permission bits on the temporary file (the owner as far as
// the user may give it; root always can).
bool keep_mode_and_owner(int fd, const std::string &target, std::string &why) {
    struct stat old, now;
    if (stat(target.c_str(), &old) != 0 || fstat(fd, &now) != 0) return fail(why, errno);
    if ((old.st_uid != now.st_uid || old.st_gid != now.st_gid) &&
        fchown(fd, old.st_uid, old.st_gid) != 0 && errno != EPERM)
        return fail(why, errno);
    if (fchmod(fd, old.st_mode & 07777) != 0) return fail(why, errno);
    return true;
}

} // namespace

bool OutputTarget::same_file(const OutputTarget &other) const {
    if (null_device || other.null_device) return false;
    const bool known = kind != File || exists, other_known = other.kind != File || other.exists;
    if (known != other_known) return false;
    if (known) return device == other.device && inode == other.inode;
    return target == other.target;
}

bool find_output(const std::string &path, OutputTarget &target, std::string &why) {
    target = OutputTarget{};
    target.path = path;
    if (path.empty()) {
        why = "an empty file name";
        return false;
    }
    std::string at = path;
    for (int hop = 0;; ++hop) {
        if (const int fd = descriptor_named(at); fd >= 0) return find_descriptor(fd, target, why);
        struct stat st;
        if (lstat(at.c_str(), &st) != 0) {
            if (errno != ENOENT) return fail(why, errno);
            return find_file(at, target, why); // a new file (or a link to one)
        }
        if (!S_ISLNK(st.st_mode)) break;
        if (hop == kMaxLinks) return fail(why, ELOOP);
        char link[PATH_MAX];
        const ssize_t n = readlink(at.c_str(), link, sizeof link - 1);
        if (n < 0) return fail(why, errno);
        link[n] = '\0';
        at = link[0] == '/' ? std::string(link) : folder_of(at) + "/" + link;
    }
    struct stat st;
    if (stat(at.c_str(), &st) != 0) return fail(why, errno);
    identify(target, st);
    target.target = at;
    if (S_ISDIR(st.st_mode)) {
        why = "is a folder";
        return false;
    }
    if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) {
        target.kind = S_ISCHR(st.st_mode) ? OutputTarget::Device : OutputTarget::Fifo;
        return access(at.c_str(), W_OK) == 0 || fail(why, errno);
    }
    if (!S_ISREG(st.st_mode)) {
        why = "is neither a file, a character device nor a FIFO";
        return false;
    }
    target.exists = true;
    return find_file(at, target, why);
}

// ---- OutputFile --------------------------------------------------------------------------

OutputFile::~OutputFile() { discard(); }

void OutputFile::discard() {
    if (fd_ >= 0 && own_fd_) ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

bool OutputFile::open(const std::string &path, std::string &why) {
    discard();
    error_ = 0;
    OutputTarget target;
    if (!find_output(path, target, why)) return false;
    target_ = target.target;
    switch (target.kind) {
    case OutputTarget::Descriptor:
        // What the process already wrote there comes first.
        std::cout.flush();
        std::fflush(nullptr);
        fd_ = target.descriptor;
        own_fd_ = false;
        return true;
    case OutputTarget::Device:
        fd_ = ::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        break;
    case OutputTarget::Fifo:
        // Without a reader the open fails at once (ENXIO) instead of waiting for one.
        fd_ = ::open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0 && errno == ENXIO) {
            why = "no process reads the FIFO";
            return false;
        }
        if (fd_ >= 0) fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
        break;
    case OutputTarget::File:
        fd_ = create_temporary(target_, temporary_);
        if (fd_ < 0) temporary_.clear();
        break;
    }
    if (fd_ < 0) return fail(why, errno);
    own_fd_ = true;
    if (target.exists && !keep_mode_and_owner(fd_, target_, why)) {
        discard();
        return false;
    }
    return true;
}

bool OutputFile::write(std::string_view bytes) {
    if (fd_ < 0 || error_) return false;
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error_ = n < 0 ? errno : EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool OutputFile::commit(std::string &why) {
    if (fd_ < 0) {
        why = "the file was not opened";
        return false;
    }
    int error = error_;
    if (own_fd_ && ::close(fd_) != 0 && !error) error = errno;
    fd_ = -1;
    if (!error && !temporary_.empty() && std::rename(temporary_.c_str(), target_.c_str()) != 0)
        error = errno;
    if (!error) temporary_.clear(); // renamed: nothing left to remove
    discard();
    return !error || fail(why, error);
}

bool write_output(const std::string &path, std::string_view bytes, std::string &why) {
    OutputFile file;
    if (!file.open(path, why)) return false;
    file.write(bytes);
    return file.commit(why);
}

// ---- OutputStream ------------------------------------------------------------------------

OutputStream::Buffer::Buffer(OutputFile &file) : file_(file) { setp(data_, data_ + sizeof data_); }

bool OutputStream::Buffer::drain() {
    const bool ok = file_.write({pbase(), static_cast<size_t>(pptr() - pbase())});
    setp(data_, data_ + sizeof data_);
    return ok;
}

OutputStream::Buffer::int_type OutputStream::Buffer::overflow(int_type c) {
    if (!drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int OutputStream::Buffer::sync() { return drain() ? 0 : -1; }

OutputStream::OutputStream() : std::ostream(nullptr), buffer_(file_) { rdbuf(&buffer_); }

bool OutputStream::commit(std::string &why) {
    flush();
    return file_.commit(why);
}

} // namespace tolvan
