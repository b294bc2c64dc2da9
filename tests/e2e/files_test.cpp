// The host's files under faults: outputs aimed at devices, FIFOs, descriptors, links, users'
// files, full and read-only file systems; endless and refused inputs; outputs naming one file
// or an input; a script's names; signals and limits. Each row runs zenthrak in a folder of its
// own (a shell sets the folder up first) and checks the status, standard error and the state
// of every path afterwards.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "e2e_run.h"

namespace {

using namespace e2e;

// Root: mknod and chown; Namespace: a private mount; SecondUser: the run itself as `nobody`
// (setpriv), the setup still as root; Immutable: chattr +i and +a.
enum Needs { Nothing, Root, Namespace, SecondUser, Immutable };

// One path and what describe must report for it. Relative paths do double duty: besides being
// checked, they form the complete list of what the row's folder may hold, so a file that appears
// without being listed fails the row.
struct Path {
    std::string path;  // relative: in the row's folder; absolute: anywhere
    std::string state; // as described below; a trailing '*' matches any rest
};

// One row of the table. Rows fill these members by position, so the order here is part of the
// table: a row that needs a late member has to spell out the defaults before it, as
// stdout_to_a_file writes Nothing and "" before kDump.
struct FileCase {
    const char *name;
    // Runs in the same shell as zenthrak, so a umask, a ulimit or an open descriptor 3 set here
    // still holds during the run.
    std::string setup;             // shell commands run in the folder before the run
    std::vector<std::string> args; // after --script quit.script, unless they name a script
    // When a signal ended the run, 128 plus its number, which is how the shell reports it: SIGTERM
    // is 15 and gives 143.
    int status;
    // Compared as a whole, not searched for. For status 64 the test adds the line that points to
    // --help, so the row leaves it out.
    std::string message;     // what standard error holds ("": nothing at all)
    std::vector<Path> after; // every path of the folder afterwards, and others
    // Decides whether the row can run here and what is wrapped round it: unshare round the whole
    // shell script for Namespace, setpriv round the program alone for SecondUser.
    Needs needs = Nothing;
    // Runs before the checks, so files it makes are checked too: stderr_closed copies the first 9
    // bytes of its trace to `first`. The Immutable rows take their flag off here, without which
    // the folder could not be removed on the next run.
    std::string then = "";     // shell commands after the run (inside the namespace)
    size_t stdout_bytes = 0;   // when not 0: standard output is a frame dump this long
    std::string redirect = ""; // more redirections of the run ("2>&-": standard error closed)
    int signal = 0;            // sent to the run once a temporary file is in the folder
};

// The header "P5\n512 480\n255\n" is 3 + 8 + 4 = 15 bytes, then one byte for each pixel: 15 +
// 245760 = 245775, the size the rows expect of a whole dump.
constexpr size_t kDump = 15 + 512 * 480;

// "file 0640 1234:5678 245775 bytes", "file 0644 'old'" (16 bytes or fewer), "link -> x",
// "char device 1,3", "fifo", "folder", "absent"; the owner only when it is not ours.
std::string describe(const fs::path &path) {
    struct stat st;
    // lstat looks at the link itself; stat would report its target, and the rows on links could
    // not tell a kept link from a replaced one. A failure of any kind reads as "absent".
    if (lstat(path.c_str(), &st) != 0) return "absent";
    if (S_ISLNK(st.st_mode)) return "link -> " + fs::read_symlink(path).string();
    if (S_ISCHR(st.st_mode))
        return "char device " + std::to_string(major(st.st_rdev)) + "," +
               std::to_string(minor(st.st_rdev));
    if (S_ISFIFO(st.st_mode)) return "fifo";
    if (S_ISDIR(st.st_mode)) return "folder";
    char mode[8];
    // 07777 keeps the set-ID and sticky bits beside the permissions, always in four digits.
    // Folders have returned by now, so their modes are not reported.
    std::snprintf(mode, sizeof mode, "%04o", st.st_mode & 07777);
    std::string text = std::string("file ") + mode;
    // One differing id is enough to print both. Leaving our own out keeps the rows true for
    // whichever user runs the tests.
    if (st.st_uid != geteuid() || st.st_gid != getegid())
        text += " " + std::to_string(st.st_uid) + ":" + std::to_string(st.st_gid);
    // From 17 bytes on a file is described by its size alone, which keeps states and failure
    // messages short.
    if (st.st_size > 16) return text + " " + std::to_string(st.st_size) + " bytes";
    std::string content;
    // A line feed becomes the two characters \n so that the state stays on one line: the 15 bytes
    // of bad.pgm read 'P5\n640 480\n255\n'.
    for (char c : read_file(path)) content += c == '\n' ? std::string("\\n") : std::string(1, c);
    return text + " '" + content + "'";
}

bool matches(const std::string &state, const std::string &want) {
    // The star counts only as the last character: "file 0644 *" accepts any size or content, and
    // also another owner printed in front of them. The test for empty comes first because back()
    // is undefined on an empty string.
    if (!want.empty() && want.back() == '*')
        return state.rfind(want.substr(0, want.size() - 1), 0) == 0;
    return state == want;
}

std::set<std::string> paths_in(const fs::path &dir) {
    std::set<std::string> paths;
    // Folders are entries too, so a row has to list them. The iterator does not enter linked
    // folders by default; if it did, a link such as up -> .. would lead it out of the row's
    // folder.
    for (auto &e : fs::recursive_directory_iterator(dir))
        paths.insert(e.path().lexically_relative(dir).string());
    return paths;
}

// True only when the command ran and exited with 0; another status, a signal and a failure to
// start all count as false.
bool shell(const std::string &command) { return std::system(command.c_str()) == 0; }

// The supplementary groups go along with the ids; root's would otherwise stay with the run and
// could give it access that nobody does not have.
const std::string kAsNobody = "setpriv --reuid=nobody --regid=nogroup --clear-groups";

// Why a row of this kind cannot run here, or empty.
std::string missing(Needs needs) {
    const fs::path probe = fs::path(E2E_OUT) / "files_probe";
    // Each call starts from an empty folder: mknod fails when the node already exists, which would
    // look like a missing right.
    fs::remove_all(probe);
    fs::create_directories(probe);
    const std::string node = e2e::quoted((probe / "null").string());
    // The operation itself is tried, since being root does not settle it: a container may refuse
    // mknod to root as well.
    if (needs == Root && !shell("mknod " + node + " c 1 3 2>/dev/null"))
        return "mknod is not allowed (not root?)";
    // The mount belongs to the namespace of this one command and goes with it, so nothing has to
    // be unmounted before the folder is removed.
    if (needs == Namespace && !shell("unshare -m mount -t tmpfs -o size=4k tmpfs " +
                                     e2e::quoted(probe.string()) + " 2>/dev/null"))
        return "no private mount namespace with a tmpfs (unshare -m needs CAP_SYS_ADMIN)";
    if (needs == SecondUser && !shell(kAsNobody + " true 2>/dev/null"))
        return "no second user (setpriv to nobody needs root)";
    const std::string file = e2e::quoted((probe / "immutable").string());
    if (needs == Immutable && !shell("touch " + file + " && chattr +i " + file + " 2>/dev/null"))
        return "chattr +i is not allowed here (not root, or the file system has no such flag)";
    // An immutable file cannot be deleted, and the next call begins by removing this folder.
    if (needs == Immutable) shell("chattr -i " + file);
    // Rows that need Nothing get here without running a single command.
    return {};
}

// The shell commands that run `command` and put its status into `status`: in the background
// when a signal is to be sent, which goes once the run's temporary file is there (so that
// nothing depends on timing).
std::string run_line(const FileCase &c, const std::string &command, const std::string &status) {
    // The status goes to a file because the script carries on after the run, so its own exit
    // status tells something else.
    if (!c.signal) return command + "\necho $? >" + status + "\n";
    // exec puts the program in the subshell's place, so $! is the program itself and the signal
    // reaches it directly. The loop ends once a name in .tmp shows up (ls -A lists hidden ones
    // too) or the process is gone, so a run that ends early does not hang the test. wait then
    // yields the status, and its braces send the shell's notice of the killed job to /dev/null.
    return "( exec " + command +
           " ) & run=$!\n"
           "while kill -0 $run 2>/dev/null && ! ls -A | grep -q '[.]tmp$'; do sleep 0.01; done\n"
           "kill -" +
           std::to_string(c.signal) + " $run\n{ wait $run; } 2>/dev/null\necho $? >" + status +
           "\n";
}

// out/ with snaps s0.png to s(N-1).png, and the script that asked for them.
std::vector<Path> numbered_snaps(int n) {
    // With n = 24, as more_snaps_than_descriptors calls it, this makes 26 paths: s0.png to
    // s23.png, the folder and the script. That row lets the run have 16 descriptors.
    std::vector<Path> paths = {{"out", "folder"}, {"s.script", "file 0644 *"}};
    for (int i = 0; i < n; ++i)
        paths.push_back({"out/s" + std::to_string(i) + ".png", "file 0644 *"});
    return paths;
}

// Runs a row; the run's status, standard output and error go beside the folder.
Outcome run_case(const FileCase &c) {
    Outcome r;
    r.dir = fs::path(E2E_OUT) / (std::string("files_") + c.name);
    // Files left by an earlier run would otherwise be found as unlisted ones and fail the row.
    fs::remove_all(r.dir);
    fs::create_directories(r.dir);
    // The script, the status and the two captures take the folder's name but lie beside it, as
    // files_killed.sh and files_killed.stderr do, so the listing of the folder does not meet them.
    const std::string base = r.dir.string();
    std::vector<std::string> args = c.args;
    // A row that names its own script keeps it. The others get quit.script, put in front of their
    // own options.
    if (std::find(args.begin(), args.end(), "--script") == args.end())
        args.insert(args.begin(), {"--script", script("quit.script")});
    // setpriv wraps the program alone. The setup and the redirections belong to the shell outside
    // it, so the user nobody needs no right to create the capture files.
    std::string command =
        (c.needs == SecondUser ? kAsNobody + " " : std::string()) + e2e::quoted(ZENTHRAK_BINARY);
    // The rows rely on the quoting to bring empty names and control bytes to the program
    // unchanged, as in empty_file_name and inputs_escaped_in_messages.
    for (auto &a : args) command += " " + e2e::quoted(a);
    // The shell takes redirections from left to right, so the row's own comes last and wins: with
    // 2>&- the capture file is created, then closed, and reads as empty.
    command += " >" + e2e::quoted(base + ".stdout") + " 2>" + e2e::quoted(base + ".stderr") +
               (c.redirect.empty() ? "" : " " + c.redirect);
    // Descriptor 3 is a FIFO row's hold on its reader: closed after the run so that the
    // reader sees the end.
    std::ofstream(base + ".sh") << "umask 022\ncd " << e2e::quoted(base) << " || exit 1\n"
                                << c.setup << "\n"
                                << run_line(c, command, e2e::quoted(base + ".status"))
                                << "exec 3>&-\nwait\n"
                                << c.then << "\n";
    const std::string sh = "sh " + e2e::quoted(base + ".sh");
    // unshare covers the whole script, so the setup, the run and `then` see the same mounts, and
    // these are gone once it ends. The result tested here is that of the script's last command,
    // `then` or else wait; the program's own status comes from the .status file.
    EXPECT_TRUE(shell(c.needs == Namespace ? "unshare -m " + sh : sh)) << c.name;
    r.status = std::atoi(read_file(base + ".status").c_str());
    r.out = read_file(base + ".stdout");
    r.err = read_file(base + ".stderr");
    return r;
}

TEST(E2eFiles, NothingLostNothingReplaced) {
    // A file system of 4 KiB, too small to take the new screenshot. It disappears with its
    // namespace, so the row copies its content to seen for the checks, and small itself is found
    // as an empty folder.
    const std::string small = "mkdir small seen && mount -t tmpfs -o size=4k tmpfs small && ";
    // The states carry the proof: 'old' means that the earlier file is untouched, 245775 bytes
    // that a whole dump took its place. Sizes follow from the setups: P6 data is 512 x 480 x 3 =
    // 737280 bytes after a 15-byte header, 737295 in all; sixteen-bit data is 491520 after 17, so
    // 491537; a bound of 300K is 300 x 1024 = 307200. A new row needs a name of its own, since its
    // folder is made from it and emptied first.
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
         74,
         "tolvan: cannot write the dump full: No space left on device; the dump is lost\n"
         "zenthrak: exit status 74 in place of the application's code 0: lost the dump full\n",
         {{"full", "char device 1,7"}},
         Root},
        // (The reader gives up after a while should the dump never come.)
        // The reader holds the FIFO open before the run starts (the shell's open for writing
        // waits for it), so the check finds it there.
        {"fifo_read",
         "mkfifo fifo && { cat fifo > got.pgm & } && exec 3>fifo",
         {"--dump", "fifo"},
         0,
         "",
         {{"fifo", "fifo"}, {"got.pgm", "file 0644 245775 bytes"}}},
        {"fifo_unread_at_end",
         "mkfifo fifo",
         {"--dump", "fifo"},
         73,
         "zenthrak: --dump: cannot write fifo: no process reads the FIFO\n",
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
         74,
         "tolvan: cannot write the screenshot small/s.png: No space left on device; the "
         "screenshot is lost\n"
         "zenthrak: exit status 74 in place of the application's code 0: lost the screenshot "
         "small/s.png\n",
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
        {"empty_file_name",
         "",
         {"--dump", ""},
         64,
         "zenthrak: --dump needs a file name, not ''\n",
         {}},
        {"p6_of_the_right_size",
         "printf 'P6\\n512 480\\n255\\n' > c.pgm && head -c 737280 /dev/zero >> c.pgm",
         {"--gray-image", "0:c.pgm"},
         65,
         "zenthrak: c.pgm: not a binary PGM image (it must start with P5)\n",
         {{"c.pgm", "file 0644 737295 bytes"}}},
        {"sixteen_bit_of_the_right_size",
         "printf 'P5\\n512 480\\n65535\\n' > w.pgm && head -c 491520 /dev/zero >> w.pgm",
         {"--gray-image", "0:w.pgm"},
         65,
         "zenthrak: w.pgm: maxval 65535 is not supported (one byte a pixel: 1 to 255)\n",
         {{"w.pgm", "file 0644 491537 bytes"}}},

        // ---- Links: followed only where the kernel's protected_symlinks would follow them.
        {"sticky_link_of_another_user",
         "mkdir -m 1777 st && printf secret > victim && chmod 0600 victim && "
         "ln -s ../victim st/out.pgm && chown -h nobody st/out.pgm",
         {"--dump", "st/out.pgm"},
         73,
         "zenthrak: --dump: cannot write st/out.pgm: is a symbolic link in a sticky "
         "world-writable folder, owned by another user: not followed\n",
         {{"st", "folder"}, {"st/out.pgm", "link -> ../victim"}, {"victim", "file 0600 'secret'"}},
         Root},
        {"sticky_link_on_the_way",
         "mkdir -m 1777 st real && ln -s ../real st/sub && chown -h nobody st/sub",
         {"--trace", "st/sub/t.jsonl"},
         73,
         "zenthrak: --trace: cannot write st/sub/t.jsonl: is a symbolic link in a sticky "
         "world-writable folder, owned by another user: not followed\n",
         {{"st", "folder"}, {"st/sub", "link -> ../real"}, {"real", "folder"}},
         Root},
        {"sticky_link_of_the_folders_owner",
         "mkdir -m 1777 st && chown nobody st && printf old > t.pgm && ln -s ../t.pgm st/l.pgm && "
         "chown -h nobody st/l.pgm",
         {"--dump", "st/l.pgm"},
         0,
         "",
         {{"st", "folder"}, {"st/l.pgm", "link -> ../t.pgm"}, {"t.pgm", "file 0644 245775 bytes"}},
         Root},

        // ---- Inputs are never outputs (a device may be both).
        {"script_as_trace",
         "cp " + e2e::quoted(script("quit.script")) + " q.script",
         {"--script", "q.script", "--trace", "q.script"},
         64,
         "zenthrak: --trace would replace q.script, which --script reads: an input is never an "
         "output\n",
         {{"q.script", "file 0644 *"}}},
        {"image_as_dump",
         "printf 'P5\\n512 480\\n255\\n' > g.pgm && head -c 245760 /dev/zero >> g.pgm && "
         "ln -s g.pgm alias.pgm",
         {"--gray-image", "0:g.pgm", "--dump", "alias.pgm"},
         64,
         "zenthrak: --dump would replace alias.pgm, which --gray-image reads: an input is never "
         "an output\n",
         {{"g.pgm", "file 0644 245775 bytes"}, {"alias.pgm", "link -> g.pgm"}}},
        {"script_dumps_itself",
         "printf 'dump self.script\\nexec 470 10\\n' > self.script",
         {"--script", "self.script"},
         64,
         "zenthrak: self.script:1 would replace self.script, which --script reads: an input is "
         "never an output\n",
         {{"self.script", "file 0644 *"}}},
        {"device_both_sides",
         "mknod null c 1 3",
         {"--script", "null", "--dump", "null"},
         80,
         "zenthrak: the script ran out after 0 pointer reports while the module waits for the "
         "pointer\n",
         {{"null", "char device 1,3"}},
         Root},

        // ---- A script's names: no control byte, nothing outside the working folder.
        {"nul_in_a_script_name",
         "printf 'old' > notes.txt && printf 'snap notes.txt\\000.png\\nexec 470 10\\n' > n.script",
         {"--script", "n.script"},
         65,
         "zenthrak: n.script:1: the file name 'notes.txt\\x00.png' holds a control byte\n",
         {{"notes.txt", "file 0644 'old'"}, {"n.script", "file 0644 *"}}},
        {"escape_in_a_script_name",
         "printf 'exec 470 10\\nsnap \\033]0;PWNED\\007/x.png\\n' > e.script",
         {"--script", "e.script"},
         65,
         "zenthrak: e.script:2: the file name '\\x1B]0;PWNED\\x07/x.png' holds a control byte\n",
         {{"e.script", "file 0644 *"}}},
        {"script_climbs_out",
         "printf 'exec 470 10\\ndump ../victim.txt\\n' > c.script",
         {"--script", "c.script"},
         65,
         "zenthrak: c.script:2: cannot write ../victim.txt: leads out of the working folder "
         "(..)\n",
         {{"c.script", "file 0644 *"}, {std::string(E2E_OUT) + "/victim.txt", "absent"}}},
        {"script_link_leads_out",
         "ln -s .. up && printf 'exec 470 10\\nsnap up/x.png\\n' > l.script",
         {"--script", "l.script"},
         65,
         "zenthrak: l.script:2: cannot write up/x.png: leads out of the working folder (..)\n",
         {{"up", "link -> .."}, {"l.script", "file 0644 *"}}},
        {"script_absolute_name",
         "printf 'exec 470 10\\ndump /tmp/x.pgm\\n' > a.script",
         {"--script", "a.script"},
         65,
         "zenthrak: a.script:2: cannot write /tmp/x.pgm: is an absolute name; a script's names "
         "stay beneath the working folder\n",
         {{"a.script", "file 0644 *"}}},
        {"byte_order_mark",
         "printf '\\357\\273\\277exec 470 10\\n' > b.script",
         {"--script", "b.script", "--dump", "d.pgm"},
         0,
         "",
         {{"b.script", "file 0644 *"}, {"d.pgm", "file 0644 245775 bytes"}}},
        {"paths_escaped_in_messages",
         "",
         {"--dump", "\xff\x1b[2J/d.pgm"},
         73,
         "zenthrak: --dump: cannot write '\\xFF\\x1B[2J/d.pgm': No such file or directory\n",
         {}},
        {"inputs_escaped_in_messages",
         "",
         {"--script", "\x1b]0;x\x07.script"},
         66,
         "zenthrak: '\\x1B]0;x\\x07.script': cannot read the script: No such file or "
         "directory\n",
         {}},
        {"japanese_path_stays_readable",
         "",
         {"--dump", "\xe7\x94\xbb\xe5\x83\x8f/d.pgm"},
         73,
         "zenthrak: --dump: cannot write \xe7\x94\xbb\xe5\x83\x8f/d.pgm: No such file or "
         "directory\n",
         {}},
        // The check is linear in the number of outputs: 100 001 of them, refused at the end.
        {"many_snaps",
         "awk 'BEGIN { for (i = 0; i < 100000; i++) print \"snap s\" i \".png\"; "
         "print \"snap s0.png\" }' > m.script",
         {"--script", "m.script"},
         64,
         "zenthrak: m.script:1 and m.script:100001 both write s0.png: one would replace the "
         "other\n",
         {{"m.script", "file 0644 *"}}},
        // Outputs share their folder's descriptor: more snaps than descriptors are written.
        {"more_snaps_than_descriptors",
         "mkdir out && awk 'BEGIN { for (i = 0; i < 24; i++) print \"snap out/s\" i \".png\"; "
         "print \"exec 470 10\" }' > s.script && ulimit -n 16",
         {"--script", "s.script"},
         0,
         "",
         numbered_snaps(24)},

        // ---- What the shell's > could not write is not replaced (checked before the run).
        {"device_that_will_not_open",
         "mknod nodev c 240 0",
         {"--dump", "nodev", "--trace", "t.jsonl"},
         73,
         "zenthrak: --dump: cannot write nodev: No such device or address\n",
         {{"nodev", "char device 240,0"}},
         Root},
        {"immutable",
         "printf old > i.pgm && chattr +i i.pgm",
         {"--dump", "i.pgm"},
         73,
         "zenthrak: --dump: cannot write i.pgm: Operation not permitted\n",
         {{"i.pgm", "file 0644 'old'"}},
         Immutable,
         "chattr -i i.pgm"},
        {"append_only",
         "printf old > a.jsonl && chattr +a a.jsonl",
         {"--trace", "a.jsonl"},
         73,
         "zenthrak: --trace: cannot write a.jsonl: Operation not permitted\n",
         {{"a.jsonl", "file 0644 'old'"}},
         Immutable,
         "chattr -a a.jsonl"},
        {"another_users_file",
         "mkdir -m 0777 open && printf secret > open/f.pgm && chmod 0600 open/f.pgm",
         {"--dump", "open/f.pgm"},
         73,
         "zenthrak: --dump: cannot write open/f.pgm: belongs to 0:0, an owner this user cannot "
         "give the file that replaces it\n",
         {{"open", "folder"}, {"open/f.pgm", "file 0600 'secret'"}},
         SecondUser},
        {"another_users_file_in_a_sticky_folder",
         "mkdir -m 1777 st && printf x > st/f.pgm && chmod 0666 st/f.pgm",
         {"--dump", "st/f.pgm"},
         73,
         "zenthrak: --dump: cannot write st/f.pgm: is another user's file in a sticky folder: "
         "it cannot be replaced\n",
         {{"st", "folder"}, {"st/f.pgm", "file 0666 'x'"}},
         SecondUser},
        {"own_read_only_file",
         "mkdir -m 0777 own && " + kAsNobody +
             " sh -c 'printf mine > own/r.pgm && chmod 0444 "
             "own/r.pgm'",
         {"--dump", "own/r.pgm"},
         73,
         "zenthrak: --dump: cannot write own/r.pgm: Permission denied\n",
         {{"own", "folder"}, {"own/r.pgm", "file 0444 65534:65534 'mine'"}},
         SecondUser},
        {"own_file_replaced",
         "mkdir -m 0777 own && " + kAsNobody +
             " sh -c 'umask 077 && printf mine > own/d.pgm && chmod 0640 own/d.pgm'",
         {"--dump", "own/d.pgm", "--screenshot", "own/new.png"},
         0,
         "",
         {{"own", "folder"},
          {"own/d.pgm", "file 0640 65534:65534 245775 bytes"},
          {"own/new.png", "file 0644 65534:65534 *"}},
         SecondUser},
        {"folder_not_writable",
         "mkdir -m 0555 ro",
         {"--screenshot", "ro/s.png"},
         73,
         "zenthrak: --screenshot: cannot write ro/s.png: Permission denied\n",
         {{"ro", "folder"}},
         SecondUser},

        // ---- Standard descriptors closed at start: no output takes their numbers.
        {"stderr_closed",
         "",
         {"--script", script("runs_out.script"), "--trace", "t.jsonl"},
         80,
         "",
         {{"t.jsonl", "file 0644 *"}, {"first", "file 0644 '{\"seq\":0,'"}},
         Nothing,
         "head -c 9 t.jsonl > first",
         0,
         "2>&-"},
        {"stdout_closed",
         "",
         {"--dump", "/dev/stdout"},
         73,
         "zenthrak: --dump: cannot write /dev/stdout: descriptor 1 is not open\n",
         {},
         Nothing,
         "",
         0,
         ">&-"},

        // ---- Signals and limits: the old files kept, no temporary file left.
        {"killed",
         "printf old > t.jsonl && printf 'idle 1000000000\\n' > i.script",
         {"--script", "i.script", "--trace", "t.jsonl", "--max-output-size", "0"},
         128 + SIGTERM,
         "",
         {{"t.jsonl", "file 0644 'old'"}, {"i.script", "file 0644 *"}},
         Nothing,
         "",
         0,
         "",
         SIGTERM},
        {"hung_up",
         "printf 'idle 1000000000\\n' > i.script",
         {"--script", "i.script", "--trace", "t.jsonl"},
         128 + SIGHUP,
         "",
         {{"i.script", "file 0644 *"}},
         Nothing,
         "",
         0,
         "",
         SIGHUP},
        {"file_size_limit",
         "printf old > d.pgm && ulimit -f 100",
         {"--dump", "d.pgm", "--trace", "t.jsonl"},
         74,
         "tolvan: cannot write the dump d.pgm: File too large; the dump is lost\n"
         "zenthrak: exit status 74 in place of the application's code 0: lost the dump d.pgm\n",
         {{"d.pgm", "file 0644 'old'"}, {"t.jsonl", "file 0644 *"}}},
        {"output_bound",
         "printf old > t.jsonl && printf 'idle 100000000\\n' > i.script",
         {"--script", "i.script", "--trace", "t.jsonl", "--max-output-size", "300K", "--dump",
          "d.pgm"},
         82,
         "zenthrak: the output t.jsonl reached 307200 bytes, the bound of --max-output-size; the "
         "run stopped\n"
         "tolvan: cannot write the trace t.jsonl: it reached 307200 bytes, the bound of "
         "--max-output-size; the trace is lost\n",
         {{"t.jsonl", "file 0644 'old'"},
          {"i.script", "file 0644 *"},
          {"d.pgm", "file 0644 245775 bytes"}}},
        // Reached by a dump written as the run ends: the status is the bound's all the same.
        {"output_bound_at_the_end",
         "printf old > d.pgm",
         {"--dump", "d.pgm", "--trace", "t.jsonl", "--max-output-size", "100K"},
         82,
         "zenthrak: the output d.pgm reached 102400 bytes, the bound of --max-output-size\n"
         "tolvan: cannot write the dump d.pgm: it reached 102400 bytes, the bound of "
         "--max-output-size; the dump is lost\n"
         "zenthrak: exit status 82 in place of the application's code 0: lost the dump d.pgm\n",
         {{"d.pgm", "file 0644 'old'"}, {"t.jsonl", "file 0644 *"}}},
        {"output_bound_on_standard_output",
         "printf 'idle 100000000\\n' > i.script",
         {"--script", "i.script", "--trace", "/dev/stdout", "--max-output-size", "1K"},
         82,
         "zenthrak: the output /dev/stdout reached 1024 bytes, the bound of --max-output-size; "
         "the run stopped\n"
         "tolvan: cannot write the trace /dev/stdout: it reached 1024 bytes, the bound of "
         "--max-output-size; the trace is lost\n",
         {{"i.script", "file 0644 *"}}},
    };
    // Rows are collected here because a skip inside the loop would leave the test and lose the
    // rows after it.
    std::vector<std::string> skipped;
    for (const FileCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The row's need is tried just before the row itself; an empty answer means that it can
        // run.
        if (std::string why = missing(c.needs); !why.empty()) {
            skipped.push_back(std::string(c.name) + " (" + why + ")");
            continue;
        }
        Outcome r = run_case(c);
        EXPECT_EQ(r.status, c.status) << r.err;
        // A usage error ends with the pointer to --help.
        EXPECT_EQ(r.err,
                  c.message + (c.status == 64 ? "Try 'zenthrak --help' for the options.\n" : ""));
        if (c.stdout_bytes) {
            EXPECT_EQ(r.out.size(), c.stdout_bytes);
            // The size alone would accept other bytes of the same length; the header shows that
            // they are a frame and that no text of the program came before it.
            EXPECT_EQ(r.out.rfind("P5\n512 480\n255\n", 0), 0u);
        }
        std::set<std::string> listed;
        for (const Path &p : c.after) {
            // Absolute paths, such as /dev/stdout or the victim.txt beside the folder, are looked
            // up as they stand.
            const fs::path at = p.path[0] == '/' ? fs::path(p.path) : r.dir / p.path;
            EXPECT_TRUE(matches(describe(at), p.state)) << p.path << ": " << describe(at);
            // This is why "absent" suits absolute paths only: a relative one would be entered
            // here, be missing from the folder and fail the comparison below. A file that must not
            // be in the folder is simply left out of the row.
            if (p.path[0] != '/') listed.insert(p.path);
        }
        // Nothing else: no temporary file left behind, no output written by a refused run.
        EXPECT_EQ(paths_in(r.dir), listed);
    }
    // Comes after the loop so that the rows which can run have done so. A failed check among them
    // still counts: gtest reports a test as skipped only when nothing in it failed.
    if (!skipped.empty()) {
        std::string rows;
        for (auto &s : skipped) rows += " " + s;
        GTEST_SKIP() << "rows not run here:" << rows;
    }
}

} // namespace
