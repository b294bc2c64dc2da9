// The host's files under faults: outputs aimed at devices, FIFOs, descriptors, links, users'
// files, full and read-only file systems; endless and refused inputs; outputs naming one file.
// Each row runs zenthrak in a folder of its own (a shell sets the folder up first) and checks
// the status, standard error and the state of every path afterwards.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "e2e_run.h"

namespace {

using namespace e2e;

enum Needs { Nothing, Root, Namespace }; // Root: mknod and chown; Namespace: a private mount

struct Path {
    std::string path;  // relative: in the row's folder; absolute: anywhere
    std::string state; // as described below; a trailing '*' matches any rest
};

struct FileCase {
    const char *name;
    std::string setup;             // shell commands run in the folder before the run
    std::vector<std::string> args; // after --script quit.script, unless they name a script
    int status;
    std::string message;     // what standard error holds ("": nothing at all)
    std::vector<Path> after; // every path of the folder afterwards, and others
    Needs needs = Nothing;
    std::string then = "";   // shell commands after the run (inside the namespace)
    size_t stdout_bytes = 0; // when not 0: standard output is a frame dump this long
};

constexpr size_t kDump = 15 + 512 * 480;

// "file 0640 1234:5678 245775 bytes", "file 0644 'old'" (16 bytes or fewer), "link -> x",
// "char device 1,3", "fifo", "folder", "absent"; the owner only when it is not ours.
std::string describe(const fs::path &path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return "absent";
    if (S_ISLNK(st.st_mode)) return "link -> " + fs::read_symlink(path).string();
    if (S_ISCHR(st.st_mode))
        return "char device " + std::to_string(major(st.st_rdev)) + "," +
               std::to_string(minor(st.st_rdev));
    if (S_ISFIFO(st.st_mode)) return "fifo";
    if (S_ISDIR(st.st_mode)) return "folder";
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", st.st_mode & 07777);
    std::string text = std::string("file ") + mode;
    if (st.st_uid != geteuid() || st.st_gid != getegid())
        text += " " + std::to_string(st.st_uid) + ":" + std::to_string(st.st_gid);
    if (st.st_size > 16) return text + " " + std::to_string(st.st_size) + " bytes";
    std::string content;
    for (char c : read_file(path)) content += c == '\n' ? std::string("\\n") : std::string(1, c);
    return text + " '" + content + "'";
}

bool matches(const std::string &state, const std::string &want) {
    if (!want.empty() && want.back() == '*')
        return state.rfind(want.substr(0, want.size() - 1), 0) == 0;
    return state == want;
}

std::set<std::string> paths_in(const fs::path &dir) {
    std::set<std::string> paths;
    for (auto &e : fs::recursive_directory_iterator(dir))
        paths.insert(e.path().lexically_relative(dir).string());
    return paths;
}

bool shell(const std::string &command) { return std::system(command.c_str()) == 0; }

// Why a row of this kind cannot run here, or empty.
std::string missing(Needs needs) {
    const fs::path probe = fs::path(E2E_OUT) / "files_probe";
    fs::remove_all(probe);
    fs::create_directories(probe);
    const std::string node = e2e::quoted((probe / "null").string());
    if (needs == Root && !shell("mknod " + node + " c 1 3 2>/dev/null"))
        return "mknod is not allowed (not root?)";
    if (needs == Namespace && !shell("unshare -m mount -t tmpfs -o size=4k tmpfs " +
                                     e2e::quoted(probe.string()) + " 2>/dev/null"))
        return "no private mount namespace with a tmpfs (unshare -m needs CAP_SYS_ADMIN)";
    return {};
}

// Runs a row; the run's status, standard output and error go beside the folder.
Outcome run_case(const FileCase &c) {
    Outcome r;
    r.dir = fs::path(E2E_OUT) / (std::string("files_") + c.name);
    fs::remove_all(r.dir);
    fs::create_directories(r.dir);
    const std::string base = r.dir.string();
    std::vector<std::string> args = c.args;
    if (std::find(args.begin(), args.end(), "--script") == args.end())
        args.insert(args.begin(), {"--script", script("quit.script")});
    std::string command = e2e::quoted(ZENTHRAK_BINARY);
    for (auto &a : args) command += " " + e2e::quoted(a);
    std::ofstream(base + ".sh") << "umask 022\ncd " << e2e::quoted(base) << " || exit 1\n"
                                << c.setup << "\n"
                                << command << " >" << e2e::quoted(base + ".stdout") << " 2>"
                                << e2e::quoted(base + ".stderr") << "\necho $? >"
                                << e2e::quoted(base + ".status") << "\nwait\n"
                                << c.then << "\n";
    const std::string sh = "sh " + e2e::quoted(base + ".sh");
    EXPECT_TRUE(shell(c.needs == Namespace ? "unshare -m " + sh : sh)) << c.name;
    r.status = std::atoi(read_file(base + ".status").c_str());
    r.out = read_file(base + ".stdout");
    r.err = read_file(base + ".stderr");
    return r;
}

TEST(E2eFiles, NothingLostNothingReplaced) {
    const std::string small = "mkdir small seen && mount -t tmpfs -o size=4k tmpfs small && ";
    const FileCase cases[] = {
        {"null_copy",
         "mknod null c 1 3",
         {"--dump", "null", "--screenshot", "null", "--trace", "/dev/null"},
         0,
         "",
         {{"null", "char device 1,3"}},
         Root},
        {"full_copy",
         "mknod full c 1 7",
         {"--dump", "full"},
         0,
         "tolvan: cannot write the dump full: No space left on device; the dump is lost\n",
         {{"full", "char device 1,7"}},
         Root},
        // (The reader gives up after a while should the dump never come.)
        {"fifo_read",
         "mkfifo fifo && { timeout 60 cat fifo > got.pgm & }",
         {"--dump", "fifo"},
         0,
         "",
         {{"fifo", "fifo"}, {"got.pgm", "file 0644 245775 bytes"}}},
        {"fifo_unread_at_end",
         "mkfifo fifo",
         {"--dump", "fifo"},
         0,
         "tolvan: cannot write the dump fifo: no process reads the FIFO; the dump is lost\n",
         {{"fifo", "fifo"}}},
        {"fifo_unread_at_start",
         "mkfifo fifo",
         {"--trace", "fifo", "--dump", "d.pgm"},
         73,
         "zenthrak: --trace: cannot write fifo: no process reads the FIFO\n",
         {{"fifo", "fifo"}}},
        {"stdout_to_a_file",
         "",
         {"--dump", "/dev/stdout"},
         0,
         "",
         {{"/dev/stdout", "link -> /proc/self/fd/1"}},
         Nothing,
         "",
         kDump},
        {"links_followed",
         "printf old > real.pgm && ln -s real.pgm link.pgm && ln -s new.png dangling.png",
         {"--dump", "link.pgm", "--screenshot", "dangling.png"},
         0,
         "",
         {{"real.pgm", "file 0644 245775 bytes"},
          {"link.pgm", "link -> real.pgm"},
          {"new.png", "file 0644 *"},
          {"dangling.png", "link -> new.png"}}},
        {"users_part_file",
         "printf mine > final.pgm.part && printf old > final.pgm",
         {"--dump", "final.pgm"},
         0,
         "",
         {{"final.pgm.part", "file 0644 'mine'"}, {"final.pgm", "file 0644 245775 bytes"}}},
        {"mode_and_owner",
         "printf old > kept.pgm && chmod 0640 kept.pgm && chown 1234:5678 kept.pgm && umask 027",
         {"--dump", "kept.pgm", "--screenshot", "new.png"},
         0,
         "",
         {{"kept.pgm", "file 0640 1234:5678 245775 bytes"}, {"new.png", "file 0640 *"}},
         Root},
        {"full_file_system",
         small + "printf old > small/s.png",
         {"--screenshot", "small/s.png"},
         0,
         "tolvan: cannot write the screenshot small/s.png: No space left on device; the "
         "screenshot is lost\n",
         {{"small", "folder"}, {"seen", "folder"}, {"seen/s.png", "file 0644 'old'"}},
         Namespace,
         "cp -a small/. seen/"},
        {"read_only_file_system",
         "mkdir ro && mount -t tmpfs -o ro,size=4k tmpfs ro && printf old > t.jsonl",
         {"--trace", "t.jsonl", "--dump", "ro/d.pgm"},
         73,
         "zenthrak: --dump: cannot write ro/d.pgm: Read-only file system\n",
         {{"ro", "folder"}, {"t.jsonl", "file 0644 'old'"}},
         Namespace},
        {"endless_script",
         "",
         {"--script", "/dev/zero", "--dump", "d.pgm"},
         65,
         "zenthrak: /dev/zero: is larger than 8388608 bytes, too long for a script\n",
         {}},
        {"endless_image",
         "printf old > t.jsonl",
         {"--gray-image", "0:/dev/zero", "--trace", "t.jsonl"},
         65,
         "zenthrak: /dev/zero: is larger than 3936256 bytes, more than a picture of 512 x 480 "
         "can be\n",
         {{"t.jsonl", "file 0644 'old'"}}},
        {"one_file_twice",
         "",
         {"--dump", "x.png", "--screenshot", "x.png"},
         64,
         "zenthrak: --screenshot and --dump both write x.png: one would replace the other\n",
         {}},
        {"one_file_through_a_link",
         "printf old > t.jsonl && ln -s t.jsonl alias",
         {"--trace", "t.jsonl", "--dump", "alias"},
         64,
         "zenthrak: --dump and --trace both write t.jsonl: one would replace the other\n",
         {{"t.jsonl", "file 0644 'old'"}, {"alias", "link -> t.jsonl"}}},
        {"refused_image_keeps_the_trace",
         "printf old > t.jsonl && printf 'P5\\n640 480\\n255\\n' > bad.pgm",
         {"--gray-image", "0:bad.pgm", "--trace", "t.jsonl", "--dump", "d.pgm"},
         65,
         "zenthrak: bad.pgm: the image is 640 x 480; the image memories are 512 x 480\n",
         {{"t.jsonl", "file 0644 'old'"}, {"bad.pgm", "file 0644 'P5\\n640 480\\n255\\n'"}}},
        {"screenshot_not_png",
         "",
         {"--screenshot", "shot.jpg"},
         64,
         "zenthrak: --screenshot: shot.jpg does not end in .png; a screenshot is written as "
         "PNG\n",
         {}},
    };
    std::vector<std::string> skipped;
    for (const FileCase &c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string why = missing(c.needs); !why.empty()) {
            skipped.push_back(std::string(c.name) + " (" + why + ")");
            continue;
        }
        Outcome r = run_case(c);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.err, c.message);
        if (c.stdout_bytes) {
            EXPECT_EQ(r.out.size(), c.stdout_bytes);
            EXPECT_EQ(r.out.rfind("P5\n512 480\n255\n", 0), 0u);
        }
        std::set<std::string> listed;
        for (const Path &p : c.after) {
            const fs::path at = p.path[0] == '/' ? fs::path(p.path) : r.dir / p.path;
            EXPECT_TRUE(matches(describe(at), p.state)) << p.path << ": " << describe(at);
            if (p.path[0] != '/') listed.insert(p.path);
        }
        // Nothing else: no temporary file left behind, no output written by a refused run.
        EXPECT_EQ(paths_in(r.dir), listed);
    }
    if (!skipped.empty()) {
        std::string rows;
        for (auto &s : skipped) rows += " " + s;
        GTEST_SKIP() << "rows not run here:" << rows;
    }
}

} // namespace
