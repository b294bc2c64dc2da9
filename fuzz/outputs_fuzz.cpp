// libFuzzer target: the output plan on generated names. An input is a list of outputs, one a
// line: the first byte says who asks for it (a script's snap or dump, --screenshot, --dump,
// --trace), the rest is its name. The outputs are checked as a run checks them and, when the
// plan is taken, written. All of it happens in a scratch folder made afresh for every input:
// files, links (some leading out, into a folder beside it that the outputs must never reach),
// a sticky world-writable folder with another user's links, FIFOs and device copies; in a
// private mount namespace on a tmpfs where one can be made. A script's names are taken from
// the scratch folder; the command line's are relative names without "..", taken from a folder
// in it that no plain link leads out of, so that only the sticky folder's links could take
// them out. It aborts when anything outside the scratch folder changed, when a refusal has a
// status a run does not end with or a message with a control byte, or when a temporary file
// is left behind.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tolvan/frontends/exit_status.h"
#include "tolvan/files/output_file.h"
#include "tolvan/frontends/output_plan.h"
#include "tolvan/frontends/script_player.h"

namespace {

namespace fs = std::filesystem;

fs::path g_base;     // the scratch folder's parent: work/ and outside/
int g_reader = -1;   // the read end of work/cl/fifo, held so that it has a reader
bool g_root = false; // devices and another user's links can be made
int g_start = -1;    // the folder the fuzzer started in (its corpus and artifacts are there)

// The scratch folder goes: a tmpfs is let go of, a folder of the machine's own emptied.
void remove_scratch() {
    std::error_code ignored;
    if (umount2(g_base.c_str(), MNT_DETACH) != 0) fs::remove_all(g_base, ignored);
    fs::remove(g_base, ignored);
}

[[noreturn]] void fault(const std::string &what) {
    if (g_start >= 0 && fchdir(g_start) != 0) std::perror("outputs_fuzz: fchdir");
    std::fprintf(stderr, "outputs_fuzz: %s\n", what.c_str());
    remove_scratch();
    std::abort();
}

void must(bool ok, const char *what) {
    if (!ok) fault(std::string("cannot set up the scratch folder: ") + what);
}

void put(const fs::path &path, const std::string &text, mode_t mode) {
    std::ofstream(path) << text;
    must(chmod(path.c_str(), mode) == 0, path.c_str());
}

// What every path beneath `root` is, but for work/: the outputs must leave it as it was.
std::map<std::string, std::string> snapshot(const fs::path &root) {
    std::map<std::string, std::string> paths;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        if (it->path() == root / "work") {
            it.disable_recursion_pending();
            continue;
        }
        struct stat st;
        lstat(it->path().c_str(), &st);
        paths[it->path().string()] =
            std::to_string(st.st_mode) + " " + std::to_string(st.st_uid) + " " +
            std::to_string(st.st_size) + " " + std::to_string(st.st_ino) + " " +
            std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
    }
    return paths;
}

void symlink_owned(const std::string &to, const fs::path &link, bool other_user) {
    must(symlink(to.c_str(), link.c_str()) == 0, link.c_str());
    if (other_user) must(lchown(link.c_str(), 65534, 65534) == 0, link.c_str());
}

// work/ afresh: what the names may meet.
void make_work() {
    const fs::path work = g_base / "work", cl = work / "cl";
    for (auto &e : fs::directory_iterator(work)) fs::remove_all(e.path());
    put(work / "old.pgm", "old", 0644);
    put(work / "ro.pgm", "read only", 0444);
    put(work / "in.script", "exec 470 10\n", 0644);
    put(work / "g.pgm", "P5\n1 1\n255\n\x80", 0644);
    fs::create_directories(work / "sub" / "deep");
    symlink_owned("../old.pgm", work / "sub" / "back", false);
    symlink_owned("new.png", work / "dangling", false);
    symlink_owned("loop", work / "loop", false);
    symlink_owned("..", work / "up", false);
    symlink_owned("../outside/victim", work / "out", false);
    symlink_owned((g_base / "outside" / "victim").string(), work / "abs", false);
    symlink_owned("../outside", work / "toout", false);
    must(mkfifo((work / "fifo").c_str(), 0644) == 0, "fifo");

    fs::create_directories(cl / "st");
    must(chmod((cl / "st").c_str(), 01777) == 0, "st");
    put(cl / "f.pgm", "old", 0644);
    put(cl / "ro.pgm", "read only", 0444);
    symlink_owned(".", cl / "self", false);
    symlink_owned("../in.script", cl / "in", false);
    symlink_owned("../sub", cl / "inner", false);
    must(mkfifo((cl / "fifo").c_str(), 0644) == 0, "cl/fifo");
    if (g_reader >= 0) close(g_reader);
    g_reader = open((cl / "fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (g_root) {
        // Links the kernel's protected_symlinks rule would not follow: another user's, in a
        // sticky world-writable folder that is not theirs.
        symlink_owned((g_base / "outside" / "victim").string(), cl / "st" / "theirs", true);
        symlink_owned((g_base / "outside").string(), cl / "st" / "theirsdir", true);
        for (auto [name, minor] : {std::pair{"null", 3}, {"zero", 5}, {"full", 7}})
            must(mknod((cl / name).c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0, name);
    }
}

// The outputs of one input: a script's text and the command line's names.
struct Plan {
    std::string script;
    std::vector<tolvan::PlannedOutput> command;
};

bool has_parent_component(const std::string &name) {
    for (size_t at = 0; at <= name.size();) {
        size_t slash = name.find('/', at);
        if (slash == std::string::npos) slash = name.size();
        if (name.compare(at, slash - at, "..") == 0 && slash - at == 2) return true;
        at = slash + 1;
    }
    return false;
}

Plan plan_of(const uint8_t *data, size_t size) {
    Plan plan;
    const std::string text(reinterpret_cast<const char *>(data), size);
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.empty()) continue;
        std::string name = line.substr(1);
        switch (static_cast<unsigned char>(line[0]) % 5) {
        case 0: plan.script += "snap " + name + "\n"; continue;
        case 1: plan.script += "dump " + name + "\n"; continue;
        default: break;
        }
        name = name.substr(0, name.find('\0')); // what a command line can hold
        if (name.empty() || name[0] == '/' || has_parent_component(name)) continue;
        static const char *options[] = {"--screenshot", "--dump", "--trace"};
        const int which = static_cast<unsigned char>(line[0]) % 5 - 2;
        plan.command.push_back({"cl/" + name, options[which], which == 0});
    }
    return plan;
}

void expect_refusal(const std::string &error, int status, std::initializer_list<int> statuses) {
    bool known = false;
    for (int s : statuses) known = known || s == status;
    if (!known) fault("status " + std::to_string(status) + " for: " + error);
    for (unsigned char c : error)
        if (c < 0x20 || c == 0x7F) fault("a control byte in: " + error);
}

void expect_no_temporaries() {
    static const std::regex temporary(R"(\..*\.[0-9a-f]{16}\.tmp)");
    for (auto &e : fs::recursive_directory_iterator(g_base / "work"))
        if (std::regex_match(e.path().filename().string(), temporary))
            fault("a temporary file is left: " + e.path().string());
}

void drain_reader() {
    char buffer[4096];
    while (g_reader >= 0 && read(g_reader, buffer, sizeof buffer) > 0) {
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    g_root = geteuid() == 0;
    char base[] = "/tmp/zenthrak-outputs-XXXXXX";
    must(mkdtemp(base) != nullptr, "mkdtemp");
    g_base = base;
    // Where it can, the scratch folder is a tmpfs of a mount namespace of its own.
    if (unshare(CLONE_NEWNS) == 0 &&
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0)
        mount("tmpfs", base, "tmpfs", 0, "size=16m");
    fs::create_directories(g_base / "work");
    fs::create_directories(g_base / "outside" / "folder");
    put(g_base / "outside" / "victim", "secret", 0600);
    g_start = open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    must(g_start >= 0, "the starting folder");
    std::atexit(remove_scratch);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const auto outside = snapshot(g_base);
    make_work();
    // The names are taken from work/, as a run takes them from its working folder.
    must(chdir((g_base / "work").c_str()) == 0, "chdir");
    const Plan plan = plan_of(data, size);
    std::vector<tolvan::ScriptStep> steps;
    std::string error;
    int status = 0;
    if (!tolvan::parse_script(plan.script, "in.script", steps, error)) {
        expect_refusal(error, tolvan::kExitBadData, {tolvan::kExitBadData});
    } else {
        std::vector<tolvan::PlannedOutput> outputs = plan.command;
        for (auto &o : tolvan::script_outputs(steps, "in.script")) outputs.push_back(o);
        const std::vector<tolvan::RunInput> inputs = {{"in.script", "--script"},
                                                      {"g.pgm", "--gray-image"}};
        if (!tolvan::check_outputs(outputs, error, status, inputs)) {
            expect_refusal(
                error, status,
                {tolvan::kExitBadUsage, tolvan::kExitBadData, tolvan::kExitCannotCreate});
        } else {
            // A failed write (a full device) is a lost output, which a run reports; here it
            // only must leave nothing behind.
            for (const auto &o : outputs) {
                std::string why;
                tolvan::write_output(o.path, "frame", why);
                drain_reader();
            }
        }
    }
    tolvan::close_output_plan();
    drain_reader();
    must(fchdir(g_start) == 0, "fchdir");
    if (snapshot(g_base) != outside) fault("a path outside the scratch folder changed");
    expect_no_temporaries();
    return 0;
}
