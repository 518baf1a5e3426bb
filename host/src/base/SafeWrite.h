#pragma once
// The one way the host writes a user's file (documents, dumps, renderings, exports, the session file).
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <sys/types.h>

namespace host::files {

struct WriteError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A file written so that a failure on the way leaves it as it was and no temporary file behind: the bytes go to
// a new file beside the file's target (a symbolic link is followed and stays a link), with the permissions the
// target has (a new file: those a new file gets); Commit flushes it to disk, reads it back and compares it with
// what was written (its length and checksum), hands it to `check` (which throws to refuse it; the path it gets
// reads the new file), renames it over the target and flushes the folder, so that the rename outlives a power
// loss. The new file has no name until the commit (O_TMPFILE), so that even a killed
// process leaves nothing; where the file system has no such files it is a temporary ".NAME.saving-XXXXXX" (a NAME
// too long for that is cut and followed by "~" and a hash of it),
// removed by a writer destroyed uncommitted and, if the process was killed, by the next write of the same file.
// Only a regular file is replaced: a path that names a pipe, a device, a socket or a folder (itself or through a
// link) is refused before anything is written, and left as it was. A write past the process's limit on the size
// of a file (RLIMIT_FSIZE) fails as "file too large" and the process goes on: the signal the system sends for it is
// held back while the writer writes and dropped.
// Errors are WriteError with the reason, naming the target when a link led elsewhere.
class SafeFileWriter {
public:
    explicit SafeFileWriter(const std::filesystem::path& file);
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    std::ostream& Stream();
    void Commit(const std::function<void(const std::filesystem::path&)>& check = {});

private:
    struct State;
    std::unique_ptr<State> fState;
};

void WriteFileSafely(const std::filesystem::path& file, const std::function<void(std::ostream&)>& write,
                     const std::function<void(const std::filesystem::path&)>& check = {});
void WriteFileSafely(const std::filesystem::path& file, std::string_view bytes);

// Where writing `file` puts the bytes: the file, or the end of the chain of symbolic links it starts.
std::filesystem::path WriteTarget(const std::filesystem::path& file);

// The system calls through which every writer writes, flushes, names and renames its file: the system's own
// unless a test puts others in their place to fail them (a full disk, a failing device).
struct WriteCalls {
    ssize_t (*write)(int fd, const void* bytes, std::size_t count);
    int (*fsync)(int fd);
    int (*linkat)(int fromFolder, const char* from, int toFolder, const char* to, int flags);
    int (*rename)(const char* from, const char* to);
};
// Puts `calls` in the place of those writers make from now on and returns the ones they replace.
WriteCalls ReplaceWriteCalls(const WriteCalls& calls);

}  // namespace host::files
