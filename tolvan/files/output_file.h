// Every file a run writes (the trace, the dump, the screenshot, the recording, a script's
// snaps and dumps) goes through here, so that nothing is lost and nothing replaced that
// should not be:
//   - a path naming an open descriptor (/dev/stdout, /dev/stderr, /dev/fd/N,
//     /proc/self/fd/N) is written through that descriptor; a character device or a FIFO is
//     opened once, when the output is checked, and written in place (a FIFO without a
//     reader is an error, not a wait);
//   - otherwise the path is resolved once, component by component, and its folder kept open:
//     a symbolic link is followed only where Linux's protected_symlinks rule would follow it
//     (never a link in a sticky world-writable folder owned by neither the runner nor the
//     folder's owner). The file (or the new path) is replaced atomically: a temporary file
//     of a random name in the same folder, every write and the close checked, the old file's
//     mode, owner and group, user.* attributes and ACLs kept (a new file: 0666 less the
//     umask), then renamed into place. A failed write leaves the old file as it was.
//   - only what the shell's `>` could have written is replaced: the check refuses a file the
//     runner cannot open for writing (mode, immutable, append-only), one whose owner or
//     group the runner could not give a new file, and another user's file in a sticky folder.
//   - every output stops at a bound (output_bound()); reaching it is a failed write.
// Every failure gives its reason (strerror, or the host's own words).
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace tolvan {

// Where an output path leads, found without writing anything.
struct OutputTarget {
    enum Kind { Descriptor, Device, Fifo, File } kind = File;
    std::string path;    // as given
    int descriptor = -1; // Descriptor: the process's own; Device, Fifo: opened at the check
    int folder = -1;     // Device, Fifo, File: the folder, open (shared, never closed)
    std::string name;    // Device, Fifo, File: the name in that folder
    bool exists = false; // File: a regular file is there (and will be replaced)
    dev_t device = 0;    // what is written when it exists, else the folder
    ino_t inode = 0;
    bool null_device = false;  // /dev/null (or a copy of it), which takes any number
    bool out_of_reach = false; // refused: Reach::Beneath and the path leads out
    // What tells two outputs apart: "D dev ino" for a thing that exists, "N dev ino name" for
    // a new name in a folder; "" for /dev/null, which clashes with nothing.
    std::string identity() const;
};

// Which names a path may lead to: the command line's anywhere; a script's only beneath the
// working folder (no absolute name, no ".." or symbolic link leading out).
enum class Reach { Anywhere, Beneath };

// Finds where `path` leads and whether an output can be written there (the folder exists and
// a file may be created in it, the file may be replaced as described above, the device or
// FIFO opens for writing); false with the reason. A device or FIFO stays open in `target`.
bool find_output(const std::string &path, OutputTarget &target, std::string &why,
                 Reach reach = Reach::Anywhere);

// Keeps a checked target for the write: OutputFile::open(target.path) then writes there,
// without resolving the path again.
void plan_output(OutputTarget target);
// Closes the device or FIFO a target holds open since its check (a refused plan's).
void release_output(OutputTarget &target);
// Closes what the checks keep open (the planned targets' devices and FIFOs, the shared
// folders) and forgets every planned target: for a process that checks many plans (tests,
// the fuzzer); a run keeps them to its end.
void close_output_plan();

// Standard input, output and error closed at start are opened on /dev/null (so that no
// output takes their numbers) and remembered as closed: an output naming one is refused.
void open_closed_standard_descriptors();

// The most bytes any output may take (0: no bound; 1 GiB unless set) and what happens when
// one reaches it (the path as given), once: the write fails, its temporary file already gone,
// and `reached` may end the process.
constexpr uint64_t kDefaultOutputBound = uint64_t{1} << 30;
void set_output_bound(uint64_t bytes, std::function<void(const std::string &path)> reached);
uint64_t output_bound();

// Removes the temporary files being written; async-signal-safe, for a signal's handler.
void remove_temporary_files();

// One output being written: opened, written, then committed; destroyed uncommitted, it leaves
// the path as it was (a temporary file is removed).
class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    bool open(const std::string &path, std::string &why);
    // All of `bytes`, or false (the reason kept for commit) once a write failed.
    bool write(std::string_view bytes);
    // The close checked and a temporary file renamed into place; false with the reason.
    bool commit(std::string &why);
    bool is_open() const { return fd_ >= 0; }

private:
    void discard();
    void remove_temporary();
    int fd_ = -1;
    bool own_fd_ = false; // not a descriptor the process had open before
    int folder_ = -1;     // File: where the temporary file and the target are
    std::string temporary_, name_;
    std::string path_;
    int slot_ = -1; // the temporary file's place in the list a signal removes
    uint64_t written_ = 0;
    int error_ = 0; // errno of the first failed write (kBoundReached: the bound)
};

// Writes `bytes` to `path` as one output; false with the reason.
bool write_output(const std::string &path, std::string_view bytes, std::string &why);

// An output written as a stream while the run goes on (the trace, the recording): the
// stream's buffer goes to an OutputFile; commit() ends it.
class OutputStream : public std::ostream {
public:
    OutputStream();
    bool open(const std::string &path, std::string &why) { return file_.open(path, why); }
    // Flushes the stream and commits the file; false with the reason (what was lost).
    bool commit(std::string &why);
    bool is_open() const { return file_.is_open(); }

private:
    class Buffer : public std::streambuf {
    public:
        explicit Buffer(OutputFile &file);

    protected:
        int_type overflow(int_type c) override;
        int sync() override;

    private:
        bool drain();
        OutputFile &file_;
        char data_[1 << 16];
    };
    OutputFile file_;
    Buffer buffer_;
};

// Outputs lost after the run started (a script's snap or dump, the run's own outputs; not
// the operator's F12), each as "the dump d.pgm": kept, so that the process can end with a
// failure status that names them. lost_outputs() is "" while none is lost, else the list.
void note_lost_output(const std::string &output);
std::string lost_outputs();

} // namespace tolvan
