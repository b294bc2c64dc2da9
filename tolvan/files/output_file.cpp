/*
 * Turns output paths into checked targets and writes them so that a regular file appears under its
 * name only when complete. find_output resolves a path to an open descriptor, a device, a FIFO or
 * a name in an open folder; plan_output can keep that result for a later OutputFile::open of the
 * same path. open creates a temporary file beside the name, write fills it, and commit renames it
 * into place, while discard removes it. The folder descriptors are shared by all targets, so
 * close_output_plan must wait until no OutputFile still needs its folder.
 */
#include "tolvan/files/output_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#ifndef __EMSCRIPTEN__
#include <sys/xattr.h>
#endif
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <iostream>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tolvan {
namespace {

constexpr int kMaxLinks = 40;        // as the kernel follows them
constexpr int kBoundReached = -1;    // OutputFile::error_: the output reached its bound
constexpr int kTemporaryTries = 100; // random names tried before giving up
// Bit numbers of CAP_CHOWN and CAP_FOWNER in the kernel's capability mask.
constexpr int kCapChown = 0, kCapFowner = 3;

// Set for a standard descriptor that was closed at the start and now leads to /dev/null, so that
// find_descriptor still refuses it as not open.
bool g_standard_closed[3] = {false, false, false};
// In bytes, counted for each OutputFile separately; 0 means no bound.
uint64_t g_bound = kDefaultOutputBound;
std::function<void(const std::string &)> g_bound_reached;
// Keeps g_bound_reached to one call, however many outputs reach the bound, until set_output_bound
// is called again.
bool g_bound_told = false;
std::string g_lost; // the outputs lost, "the dump d.pgm, the trace t.jsonl"

// ---- The temporary files a signal removes (filled and read without allocating) ------------

struct TemporarySlot {
    volatile sig_atomic_t used;
    int folder;
    // The longest temporary name takes 222 characters: two dots, 200 of the name, 16 hex digits
    // and ".tmp".
    char name[256];
};
TemporarySlot g_temporaries[64];

// Returns the slot, or -1 when the name is too long or all slots are taken. The output still works
// then, but a signal leaves its temporary file behind.
int keep_temporary(int folder, const std::string &name) {
    if (name.size() >= sizeof g_temporaries[0].name) return -1;
    for (int i = 0; i < static_cast<int>(std::size(g_temporaries)); ++i) {
        TemporarySlot &s = g_temporaries[i];
        if (s.used) continue;
        s.folder = folder;
        std::memcpy(s.name, name.c_str(), name.size() + 1);
        // Set last: remove_temporary_files looks only at slots marked used, so it must not find
        // one half filled.
        s.used = 1;
        return i;
    }
    return -1;
}

// Accepts the -1 of a file that got no slot.
void forget_temporary(int slot) {
    if (slot >= 0) g_temporaries[slot].used = 0;
}

// ---- What the runner may do ---------------------------------------------------------------

bool capable(int capability) {
    // Read once, at the first call, and kept for the rest of the process. The CapEff line holds a
    // hexadecimal mask: a value of 8 has only bit 3 set, so kCapFowner is granted and kCapChown is
    // not.
    static const uint64_t effective = [] {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("CapEff:", 0) == 0)
                return uint64_t{std::strtoull(line.c_str() + 7, nullptr, 16)};
        // Without a readable CapEff line, effective root counts as having every capability and
        // anyone else as having none.
        return geteuid() == 0 ? ~uint64_t{0} : uint64_t{0};
    }();
    return (effective >> capability) & 1;
}

bool in_groups(gid_t gid) {
    // The effective group is tested apart because getgroups need not list it.
    if (gid == getegid()) return true;
    gid_t groups[256];
    const int n = getgroups(256, groups);
    for (int i = 0; i < n; ++i)
        if (groups[i] == gid) return true;
    return false;
}

// ---- Naming -------------------------------------------------------------------------------

// The descriptor a path names by its spelling (/dev/stdout, /dev/fd/3, /proc/self/fd/3,
// /proc/<this process>/fd/3), or -1.
int descriptor_named(const std::string &path) {
    // Goes by the text alone and opens nothing, so a number it returns may belong to a closed
    // descriptor; find_descriptor checks that.
    if (path == "/dev/stdin") return 0;
    if (path == "/dev/stdout") return 1;
    if (path == "/dev/stderr") return 2;
    const std::string prefixes[] = {"/dev/fd/", "/proc/self/fd/", "/proc/thread-self/fd/",
                                    "/proc/" + std::to_string(getpid()) + "/fd/"};
    for (const std::string &prefix : prefixes) {
        if (path.rfind(prefix, 0) != 0 || path.size() == prefix.size()) continue;
        const std::string digits = path.substr(prefix.size());
        // At most nine digits, so atoi stays within an int. A longer or non-numeric rest is left
        // to be resolved as an ordinary path.
        if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
            return -1;
        return std::atoi(digits.c_str());
    }
    return -1;
}

bool fail(std::string &why, int error) {
    why = std::strerror(error);
    return false;
}

bool refuse(std::string &why, const char *reason) {
    why = reason;
    return false;
}

bool is_null_device(const struct stat &st) {
    // Compared by device number, so another node for the same device counts as well. The pair 1, 3
    // is Linux's number for it, used when /dev/null cannot be examined.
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

// Accepts a descriptor the process already holds, if it is open for writing. The target only
// borrows it: release_output and OutputFile leave it open.
bool find_descriptor(int fd, OutputTarget &target, std::string &why) {
    target.kind = OutputTarget::Descriptor;
    target.descriptor = fd;
    const int flags = fcntl(fd, F_GETFL);
    // fcntl alone would accept a standard descriptor that was filled with /dev/null at the start.
    if (flags < 0 || (fd <= 2 && g_standard_closed[fd])) {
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

// ---- Resolving a path once ----------------------------------------------------------------

// Folders stay open, one descriptor for each, so that any number of outputs share them (an
// open folder's inode number cannot be given to another folder meanwhile).
std::map<std::pair<dev_t, ino_t>, int> &open_folders() {
    static std::map<std::pair<dev_t, ino_t>, int> folders;
    return folders;
}

// Takes over `fd` and returns the descriptor to use, which may be another one. If the folder is
// already listed, `fd` is closed and the earlier descriptor returned; callers must not close the
// result, since other targets may hold it.
int shared_folder(int fd) {
    struct stat st;
    if (fstat(fd, &st) != 0) return fd;
    auto [at, added] = open_folders().try_emplace({st.st_dev, st.st_ino}, fd);
    if (!added) ::close(fd);
    return at->second;
}

int open_folder(int at, const char *name) {
    // O_PATH asks for no read permission on the folder. O_NOFOLLOW with O_DIRECTORY makes the open
    // fail if a link has taken the folder's place since it was examined.
    return openat(at, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Closes the folder held so far and takes over `next`; -1 just lets go.
void replace_folder(int &folder, int next) {
    if (folder >= 0) ::close(folder);
    folder = next;
}

// Empty parts vanish: "a//b/" gives "a" and "b". The trailing slash is lost too, so resolve tests
// for it separately.
std::deque<std::string> components(const std::string &path) {
    std::deque<std::string> parts;
    for (size_t at = 0; at <= path.size();) {
        size_t slash = path.find('/', at);
        if (slash == std::string::npos) slash = path.size();
        if (slash > at) parts.push_back(path.substr(at, slash - at));
        at = slash + 1;
    }
    return parts;
}

// A link the kernel's protected_symlinks rule would not follow: in a sticky world-writable
// folder, owned by neither the runner nor the folder's owner.
bool protected_link(int folder, const struct stat &link) {
    struct stat dir;
    // A folder that cannot be examined counts as protected, so the link is refused.
    if (fstat(folder, &dir) != 0) return true;
    const bool shared = (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH);
    return shared && link.st_uid != geteuid() && link.st_uid != dir.st_uid;
}

struct Resolved {
    int folder = -1;  // owned until handed over
    std::string name; // the last component
    bool exists = false;
    struct stat st {};
    int descriptor = -1; // the path named an open descriptor
};

// Walks `path` one component at a time from the working folder (or the root), following
// links as the kernel would with protected_symlinks, and with Reach::Beneath never leaving
// the working folder.
bool resolve(const std::string &path, Reach reach, Resolved &out, std::string &why,
             bool &out_of_reach) {
    const bool beneath = reach == Reach::Beneath;
    // Marks a refusal as a matter of reach, so that the caller can tell it from an ordinary
    // failure. It does not close `folder`; inside the walk give_up runs first for that.
    auto out_of = [&](const char *reason) {
        out_of_reach = true;
        why = reason;
        return false;
    };
    if (path[0] == '/' && beneath)
        return out_of("is an absolute name; a script's names stay beneath the working folder");
    // Needs a non-empty path, which find_output has made sure of.
    if (path.back() == '/') return refuse(why, "names a folder, not a file");
    int folder = open_folder(AT_FDCWD, path[0] == '/' ? "/" : ".");
    if (folder < 0) return fail(why, errno);
    std::deque<std::string> parts = components(path);
    // `depth` counts the folders entered below the start, `hops` the links followed.
    int depth = 0, hops = 0;
    // Takes the reason as a string by value, so strerror(errno) is copied before closing the
    // folder can change errno.
    auto give_up = [&](std::string reason) {
        replace_folder(folder, -1);
        why = std::move(reason);
        return false;
    };
    while (!parts.empty()) {
        const std::string part = parts.front();
        parts.pop_front();
        const bool last = parts.empty();
        if (part == "." || part == "..") {
            if (last) return give_up("names a folder, not a file");
            if (part == ".") continue;
            // For "a/../../x" the depth goes 1, 0, and the second ".." is refused here.
            if (beneath && depth == 0) {
                give_up("");
                return out_of("leads out of the working folder (..)");
            }
            // Opened from the folder reached, so after a link it is the real parent and not the
            // one the spelling suggests.
            const int up = open_folder(folder, "..");
            if (up < 0) return give_up(std::strerror(errno));
            replace_folder(folder, up);
            depth = depth > 0 ? depth - 1 : 0;
            continue;
        }
        struct stat st;
        if (fstatat(folder, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            // Only the last component may be missing: that is a new file. A missing folder on the
            // way is an error.
            if (errno != ENOENT || !last) return give_up(std::strerror(errno));
            // The open folder passes to `out` here, so nothing below may close it.
            out = {folder, part, false, {}, -1};
            return true;
        }
        if (S_ISLNK(st.st_mode)) {
            if (protected_link(folder, st))
                return give_up("is a symbolic link in a sticky world-writable folder, owned by "
                               "another user: not followed");
            // 40 links are followed and the next one fails, which also ends a loop of links.
            if (++hops > kMaxLinks) return give_up(std::strerror(ELOOP));
            char link[4096];
            // readlinkat adds no terminating zero; the string is built from the length it returns.
            const ssize_t n = readlinkat(folder, part.c_str(), link, sizeof link - 1);
            if (n <= 0) return give_up(std::strerror(n < 0 ? errno : ENOENT));
            const std::string to(link, static_cast<size_t>(n));
            if (to[0] == '/') {
                if (beneath) {
                    give_up("");
                    return out_of("is a symbolic link leading out of the working folder");
                }
                // The link's target and the parts still to walk are joined, so that a descriptor
                // is recognised behind a link: with d leading to /dev/fd, the path d/3 becomes
                // /dev/fd/3 and yields descriptor 3.
                std::string rest = to;
                for (const std::string &p : parts) rest += "/" + p;
                if (const int fd = descriptor_named(rest); fd >= 0) {
                    replace_folder(folder, -1);
                    out = {};
                    out.descriptor = fd;
                    return true;
                }
                const int root = open_folder(AT_FDCWD, "/");
                if (root < 0) return give_up(std::strerror(errno));
                // An absolute target restarts the walk at the root.
                replace_folder(folder, root);
                depth = 0;
            }
            std::deque<std::string> more = components(to);
            if (to.back() == '/' && last) return give_up("names a folder, not a file");
            // A link's parts go before the remaining ones and are walked from the folder holding
            // the link: for a/l/f with l leading to ../x, what is left is "..", "x", "f". They
            // pass the same checks, so a relative link cannot climb above the working folder under
            // Reach::Beneath either.
            parts.insert(parts.begin(), more.begin(), more.end());
            continue;
        }
        if (last) {
            // Whatever the last component is, a folder included, it is returned as found;
            // find_in_folder judges its type.
            out = {folder, part, true, st, -1};
            return true;
        }
        if (!S_ISDIR(st.st_mode)) return give_up(std::strerror(ENOTDIR));
        const int down = open_folder(folder, part.c_str());
        if (down < 0) return give_up(std::strerror(errno));
        replace_folder(folder, down);
        ++depth;
    }
    return give_up("names a folder, not a file");
}

// ---- What may be written ------------------------------------------------------------------

// A device or a FIFO, opened now and kept (opening it twice would give a reader an end of
// file); /dev/null, which any number of outputs may name, only tried.
bool open_in_place(OutputTarget &target, const struct stat &st, std::string &why) {
    const bool fifo = S_ISFIFO(st.st_mode);
    target.kind = fifo ? OutputTarget::Fifo : OutputTarget::Device;
    // Without a reader a FIFO's open fails at once (ENXIO) instead of waiting for one.
    const int fd = openat(target.folder, target.name.c_str(),
                          O_WRONLY | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC | (fifo ? O_NONBLOCK : 0));
    if (fd < 0 && errno == ENXIO && fifo) return refuse(why, "no process reads the FIFO");
    if (fd < 0) return fail(why, errno);
    // The name could have come to mean something else between the look and the open, so the opened
    // object must have the same device and inode.
    struct stat now;
    if (fstat(fd, &now) != 0 || now.st_dev != st.st_dev || now.st_ino != st.st_ino) {
        ::close(fd);
        return refuse(why, "changed while it was checked");
    }
    // Only the open was to return at once; the writes should wait when the pipe is full.
    if (fifo) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // The descriptor stays -1 for the null device, and OutputFile::open takes that as the sign to
    // open it again.
    if (target.null_device)
        ::close(fd);
    else
        target.descriptor = fd;
    return true;
}

// A regular file is replaced only where the shell's `>` could have written it and the
// replacement can keep what it is.
bool replaceable(const OutputTarget &target, const struct stat &st, std::string &why) {
    struct stat dir;
    if (fstat(target.folder, &dir) != 0) return fail(why, errno);
    // A rename over a file in a sticky folder needs ownership of the file or the folder, or
    // CAP_FOWNER. Tested now, so that it does not first fail at commit.
    if ((dir.st_mode & S_ISVTX) && st.st_uid != geteuid() && dir.st_uid != geteuid() &&
        !capable(kCapFowner))
        return refuse(why, "is another user's file in a sticky folder: it cannot be replaced");
    // keep_what_it_was must later give the new file this owner and group; without CAP_CHOWN that
    // works only for the runner's own user and groups.
    if ((st.st_uid != geteuid() || !in_groups(st.st_gid)) && !capable(kCapChown)) {
        why = "belongs to " + std::to_string(st.st_uid) + ":" + std::to_string(st.st_gid) +
              ", an owner this user cannot give the file that replaces it";
        return false;
    }
    // Opened only to test write permission, without O_TRUNC, so the contents stay. The rename
    // itself asks for no permission on the old file and would replace a read-only one.
    const int fd = openat(target.folder, target.name.c_str(),
                          O_WRONLY | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(why, errno);
    ::close(fd);
    return true;
}

bool find_in_folder(OutputTarget &target, const Resolved &r, std::string &why) {
    // From here the folder belongs to open_folders, so the failures below need not close it.
    target.folder = shared_folder(r.folder);
    target.name = r.name;
    if (r.exists) {
        identify(target, r.st);
        if (S_ISDIR(r.st.st_mode)) return refuse(why, "is a folder");
        if (S_ISCHR(r.st.st_mode) || S_ISFIFO(r.st.st_mode))
            return open_in_place(target, r.st, why);
        if (!S_ISREG(r.st.st_mode))
            return refuse(why, "is neither a file, a character device nor a FIFO");
        target.exists = true;
    } else {
        struct stat dir;
        if (fstat(target.folder, &dir) != 0) return fail(why, errno);
        // A new file has no inode yet; its folder's numbers stand in, and identity adds the name.
        identify(target, dir);
        target.null_device = false;
    }
    // Creating the temporary file and renaming it both need a writable, searchable folder, for a
    // replaced file as well. Devices and FIFOs have returned above, as nothing is created beside
    // them.
    if (faccessat(target.folder, ".", W_OK | X_OK, AT_EACCESS) != 0) return fail(why, errno);
    return !target.exists || replaceable(target, r.st, why);
}

// ---- Writing ------------------------------------------------------------------------------

std::string random_hex() {
    uint64_t bits = 0;
    // The fallback bits need not be unique: create_temporary opens with O_EXCL and tries another
    // name when one is taken.
    if (getentropy(&bits, sizeof bits) != 0)
        bits = (static_cast<uint64_t>(getpid()) << 32) ^ reinterpret_cast<uintptr_t>(&bits) ^
               static_cast<uint64_t>(std::rand());
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(bits));
    return hex;
}

// The temporary file beside `name`, created with a random name: ".NAME.RANDOM.tmp", another
// one when it is taken. `mode`: 0666 for a new file (the umask or the folder's default ACL
// applies), 0600 until the mode of a replaced one is put on it, so that no one opens it
// meanwhile whom the old file kept out.
int create_temporary(int folder, const std::string &name, mode_t mode, std::string &temporary) {
    for (int tries = 0; tries < kTemporaryTries; ++tries) {
        // The name is cut at 200 bytes so that the longer temporary name still fits the usual
        // limit of 255.
        temporary = "." + name.substr(0, 200) + "." + random_hex() + ".tmp";
        const int fd = openat(folder, temporary.c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        // Only a taken name is worth another try; any other failure returns -1 with errno as
        // openat left it.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// The user.* attributes and the POSIX ACLs of the replaced file, where the file system keeps
// them (ENOTSUP: none to keep).
bool keep_attributes(int fd, int folder, const std::string &name, std::string &why) {
#ifdef __EMSCRIPTEN__
    (void)fd, (void)folder, (void)name, (void)why; // the page's file system keeps none
    return true;
#else
    // llistxattr takes a path and no folder descriptor, so the open folder is named through /proc.
    // This keeps to the folder that was checked, even if it has been renamed since.
    const std::string old = "/proc/self/fd/" + std::to_string(folder) + "/" + name;
    std::vector<char> names(65536);
    const ssize_t n = llistxattr(old.c_str(), names.data(), names.size());
    if (n < 0) return errno == ENOTSUP || errno == ENOENT || fail(why, errno);
    // The list is a run of zero-terminated names, so each step skips one name and its zero.
    for (const char *at = names.data(); at < names.data() + n; at += std::strlen(at) + 1) {
        const std::string key = at;
        if (key.rfind("user.", 0) != 0 && key != "system.posix_acl_access") continue;
        std::vector<char> value(65536);
        const ssize_t size = lgetxattr(old.c_str(), key.c_str(), value.data(), value.size());
        if (size < 0) return fail(why, errno);
        // A file system that cannot store the attribute does not stop the output; any other
        // failure does.
        if (fsetxattr(fd, key.c_str(), value.data(), static_cast<size_t>(size), 0) != 0 &&
            errno != ENOTSUP)
            return fail(why, errno);
    }
    return true;
#endif
}

// The replaced file's owner, group, permission bits and attributes on the temporary file;
// the check made sure the runner may give them, to the file it found then.
bool keep_what_it_was(int fd, const OutputTarget &target, std::string &why) {
    const int folder = target.folder;
    const std::string &name = target.name;
    struct stat old, now;
    if (fstatat(folder, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) != 0 || fstat(fd, &now) != 0)
        return fail(why, errno);
    // The permission checks were made for one particular inode, so a file put there since is
    // refused.
    if (!S_ISREG(old.st_mode) || old.st_dev != target.device || old.st_ino != target.inode)
        return refuse(why, "changed since it was checked");
    if ((old.st_uid != now.st_uid || old.st_gid != now.st_gid) &&
        fchown(fd, old.st_uid, old.st_gid) != 0)
        return fail(why, errno);
    // After fchown, because changing the owner can clear the set-user-ID and set-group-ID bits.
    // The ACL follows last, as setting the mode would alter its mask.
    if (fchmod(fd, old.st_mode & 07777) != 0) return fail(why, errno);
    return keep_attributes(fd, folder, name, why);
}

std::unordered_map<std::string, OutputTarget> &planned() {
    // Keyed by the path exactly as it was given: another spelling of the same file is not found
    // here.
    static std::unordered_map<std::string, OutputTarget> targets;
    return targets;
}

} // namespace

std::string OutputTarget::identity() const {
    // Equal strings mean the same destination, however the paths were spelled. An existing file
    // gives "D 2049 131", a new one "N 2049 77 d.pgm" with its folder's inode; the null device
    // gives an empty string, as outputs may share it.
    if (null_device) return {};
    std::string id = (kind == File && !exists ? "N " : "D ") + std::to_string(device) + " " +
                     std::to_string(inode);
    return kind == File && !exists ? id + " " + name : id;
}

bool find_output(const std::string &path, OutputTarget &target, std::string &why, Reach reach) {
    target = OutputTarget{};
    target.path = path;
    if (path.empty()) return refuse(why, "an empty file name");
    // Matched before the walk, so the process's own descriptor is used at its present offset;
    // opening /dev/stdout anew could start a redirected file at its beginning.
    if (reach == Reach::Anywhere)
        if (const int fd = descriptor_named(path); fd >= 0) return find_descriptor(fd, target, why);
    Resolved r;
    if (!resolve(path, reach, r, why, target.out_of_reach)) return false;
    if (r.descriptor >= 0) return find_descriptor(r.descriptor, target, why);
    return find_in_folder(target, r, why);
}

// Closes only what open_in_place opened. The -1 makes a second call do nothing.
void release_output(OutputTarget &target) {
    if ((target.kind == OutputTarget::Device || target.kind == OutputTarget::Fifo) &&
        target.descriptor >= 0)
        ::close(target.descriptor);
    target.descriptor = -1;
}

void close_output_plan() {
    for (auto &[path, target] : planned()) release_output(target);
    planned().clear();
    for (auto &[id, fd] : open_folders()) ::close(fd);
    open_folders().clear();
}

void plan_output(OutputTarget target) {
    // Copied before `target` is moved from. A path already planned keeps its first target.
    std::string path = target.path;
    planned().try_emplace(std::move(path), std::move(target));
}

// Has to run before anything else is opened: a file given one of the numbers 0 to 2 would receive
// what the program prints to its standard streams.
void open_closed_standard_descriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        const int null = ::open("/dev/null", O_RDWR);
        // open returns the lowest free number, which is normally `fd` itself; dup2 covers the
        // other case.
        if (null >= 0 && null != fd) {
            dup2(null, fd);
            ::close(null);
        }
        g_standard_closed[fd] = true;
    }
}

void set_output_bound(uint64_t bytes, std::function<void(const std::string &)> reached) {
    g_bound = bytes;
    g_bound_reached = std::move(reached);
    g_bound_told = false;
}

uint64_t output_bound() { return g_bound; }

// Uses only the fixed table and unlinkat, which may be called in a signal handler. The slots stay
// marked, so a second call merely fails to find the files.
void remove_temporary_files() {
    for (TemporarySlot &s : g_temporaries)
        if (s.used) unlinkat(s.folder, s.name, 0);
}

void note_lost_output(const std::string &output) {
    g_lost += (g_lost.empty() ? "" : ", ") + output;
}

std::string lost_outputs() { return g_lost; }

// ---- OutputFile --------------------------------------------------------------------------

OutputFile::~OutputFile() { discard(); }

void OutputFile::remove_temporary() {
    // Removed before its slot is given up, so a signal in between still finds it listed; unlinking
    // twice does no harm.
    if (!temporary_.empty()) unlinkat(folder_, temporary_.c_str(), 0);
    forget_temporary(slot_);
    slot_ = -1;
    temporary_.clear();
}

// May be called in any state and repeatedly: the destructor, open and commit all rely on it.
void OutputFile::discard() {
    if (fd_ >= 0 && own_fd_) ::close(fd_);
    fd_ = -1;
    remove_temporary();
}

bool OutputFile::open(const std::string &path, std::string &why) {
    discard();
    error_ = 0;
    written_ = 0;
    path_ = path;
    OutputTarget target;
    if (auto at = planned().find(path); at != planned().end()) {
        target = std::move(at->second); // a device's descriptor is handed over once
        // Taken out of the plan, so opening the same path again resolves it afresh.
        planned().erase(at);
    } else if (!find_output(path, target, why)) {
        return false;
    }
    own_fd_ = true;
    switch (target.kind) {
    case OutputTarget::Descriptor:
        // What the process already wrote there comes first.
        std::cout.flush();
        std::fflush(nullptr);
        fd_ = target.descriptor;
        // A borrowed descriptor: commit and discard must not close it.
        own_fd_ = false;
        return true;
    case OutputTarget::Device:
    case OutputTarget::Fifo:
        fd_ = target.descriptor;
        if (fd_ < 0) { // /dev/null, only tried at the check
            fd_ = openat(target.folder, target.name.c_str(),
                         O_WRONLY | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
            struct stat st;
            // The name is opened a second time here, so it must still lead to the null device.
            if (fd_ >= 0 && (fstat(fd_, &st) != 0 || !is_null_device(st))) {
                ::close(fd_);
                fd_ = -1;
                return refuse(why, "changed since it was checked");
            }
        }
        return fd_ >= 0 || fail(why, errno);
    case OutputTarget::File: break;
    }
    folder_ = target.folder;
    name_ = target.name;
    {
        // Created and listed for a signal's handler as one step: no signal between the two.
        sigset_t signals, before;
        sigemptyset(&signals);
        for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, signal);
        pthread_sigmask(SIG_BLOCK, &signals, &before);
        fd_ = create_temporary(folder_, name_, target.exists ? 0600 : 0666, temporary_);
        if (fd_ >= 0) slot_ = keep_temporary(folder_, temporary_);
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
    }
    if (fd_ < 0) {
        // It holds a name that was tried but not created here; discard would otherwise unlink
        // someone else's file.
        temporary_.clear();
        return fail(why, errno);
    }
    // Done before any content is written, so a refusal leaves the old file untouched.
    if (target.exists && !keep_what_it_was(fd_, target, why)) {
        discard();
        return false;
    }
    return true;
}

bool OutputFile::write(std::string_view bytes) {
    // The first error sticks: later writes do nothing and commit reports it.
    if (fd_ < 0 || error_) return false;
    // Subtracting avoids an overflow in the sum. With a bound of 100 and 90 written, 10 more bytes
    // pass, while 11 are refused whole.
    if (g_bound && bytes.size() > g_bound - written_) {
        error_ = kBoundReached;
        // Gone before anyone is told: what is told may end the process (a run stopped).
        remove_temporary();
        if (g_bound_reached && !g_bound_told) {
            g_bound_told = true;
            g_bound_reached(path_);
        }
        return false;
    }
    written_ += bytes.size();
    while (!bytes.empty()) {
        // A write may take only part of the bytes; the loop goes on with the rest.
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
    if (fd_ < 0) return refuse(why, "the file was not opened");
    int error = error_;
    // Closed before the rename because close can still report a failed write. An error from
    // earlier takes precedence.
    if (own_fd_ && ::close(fd_) != 0 && !error) error = errno;
    fd_ = -1;
    if (!error && !temporary_.empty() &&
        renameat(folder_, temporary_.c_str(), folder_, name_.c_str()) != 0)
        error = errno;
    if (!error) temporary_.clear(); // renamed: nothing left to remove
    // After a failure this removes the temporary file and the old one stays in place; after a
    // rename it only frees the slot.
    discard();
    if (error == kBoundReached) {
        why = "it reached " + std::to_string(g_bound) + " bytes, the bound of --max-output-size";
        return false;
    }
    return !error || fail(why, error);
}

bool write_output(const std::string &path, std::string_view bytes, std::string &why) {
    OutputFile file;
    if (!file.open(path, why)) return false;
    // The result can be ignored: the file keeps the error and commit returns it.
    file.write(bytes);
    return file.commit(why);
}

// ---- OutputStream ------------------------------------------------------------------------

OutputStream::Buffer::Buffer(OutputFile &file) : file_(file) { setp(data_, data_ + sizeof data_); }

bool OutputStream::Buffer::drain() {
    const std::string_view pending{pbase(), static_cast<size_t>(pptr() - pbase())};
    // Only the pointers are reset; `pending` still views the bytes in data_. They count as
    // consumed even if the write fails.
    setp(data_, data_ + sizeof data_);
    return file_.write(pending);
}

OutputStream::Buffer::int_type OutputStream::Buffer::overflow(int_type c) {
    // Draining empties the buffer, so there is room for `c` below.
    if (!drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int OutputStream::Buffer::sync() { return drain() ? 0 : -1; }

// The base is built before buffer_ exists, so it starts with no buffer; rdbuf then sets it and
// clears the error state that caused.
OutputStream::OutputStream() : std::ostream(nullptr), buffer_(file_) { rdbuf(&buffer_); }

bool OutputStream::commit(std::string &why) {
    // A failed flush needs no test here, as file_ remembers the error.
    flush();
    return file_.commit(why);
}

} // namespace tolvan
