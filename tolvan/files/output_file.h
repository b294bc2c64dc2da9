// Every file a run writes (the trace, the dump, the screenshot, the recording, a script's
// snaps and dumps) goes through here, so that nothing is lost and nothing replaced that
// should not be:
//   - a path naming an open descriptor (/dev/stdout, /dev/stderr, /dev/fd/N,
//     /proc/self/fd/N) is written through that descriptor; a character device or a FIFO is
//     opened and written in place (a FIFO without a reader is an error, not a wait);
//   - otherwise symbolic links are followed and the file they lead to (or the new path) is
//     replaced atomically: a temporary file of a unique name in the same folder, every write
//     and the close checked, the old file's mode and owner kept (a new file: 0666 less the
//     umask), then renamed into place. A failed write leaves the old file as it was.
// Every failure gives its reason (strerror, or the host's own words).
#pragma once
#include <sys/types.h>

#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace tolvan {

// Where an output path leads, found without writing anything.
struct OutputTarget {
    enum Kind { Descriptor, Device, Fifo, File } kind = File;
    std::string path;    // as given
    std::string target;  // the links followed: the device, FIFO or file written
    int descriptor = -1; // Descriptor: the open descriptor the path names
    bool exists = false; // File: a regular file is there (and will be replaced)
    dev_t device = 0;    // what it is, when it exists: two outputs may not share it
    ino_t inode = 0;
    bool null_device = false; // /dev/null (or a copy of it), which takes any number
    // Two targets are one file: the same device and inode, or the same new path.
    bool same_file(const OutputTarget &other) const;
};

// Finds where `path` leads and whether an output can be written there (the folder exists and
// may be written, the device or FIFO may be opened for writing, ...); false with the reason.
bool find_output(const std::string &path, OutputTarget &target, std::string &why);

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
    int fd_ = -1;
    bool own_fd_ = false;   // not a descriptor the process had open before
    std::string temporary_; // File: the temporary file being written
    std::string target_;
    int error_ = 0; // errno of the first failed write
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

} // namespace tolvan
