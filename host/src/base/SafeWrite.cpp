#include "base/SafeWrite.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <streambuf>
#include <string>
#include <system_error>
#include <utility>

#include "host/files/UserFile.h"

namespace host::files {
namespace fs = std::filesystem;

namespace {

WriteCalls gCalls{::write, ::fsync, ::linkat, ::rename};

std::string Reason(int error)
{
    if (error != EFBIG) return std::strerror(error);
    // Past the process's limit on the size of a file ("ulimit -f").
    struct rlimit limit;
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return "file too large";
    return "file too large (this process may write files of at most " + std::to_string(limit.rlim_cur) + " bytes)";
}

// While it lives, a write past the process's file size limit fails with EFBIG instead of killing the process:
// SIGXFSZ, which the system sends the writing thread, is held back, and dropped if a write raised it (unless the
// thread held it back already, in which case it stays as the thread left it).
class FileSizeSignalHeld {
public:
    FileSizeSignalHeld()
    {
        sigemptyset(&fSignal);
        sigaddset(&fSignal, SIGXFSZ);
        ::pthread_sigmask(SIG_BLOCK, &fSignal, &fBefore);
    }
    ~FileSizeSignalHeld()
    {
        if (fRaised && !sigismember(&fBefore, SIGXFSZ)) {
            const timespec now{};
            while (::sigtimedwait(&fSignal, nullptr, &now) == SIGXFSZ) {
            }
        }
        ::pthread_sigmask(SIG_SETMASK, &fBefore, nullptr);
    }
    FileSizeSignalHeld(const FileSizeSignalHeld&) = delete;
    FileSizeSignalHeld& operator=(const FileSizeSignalHeld&) = delete;
    void Raised() { fRaised = true; }

private:
    sigset_t fSignal;
    sigset_t fBefore;
    bool fRaised = false;
};

// A stream buffer over a file descriptor that keeps the reason of the first failed write, and the length and
// checksum of what it handed to the file, to compare the file with once it is written (after a seek, the length
// alone).
class DescriptorBuffer final : public std::streambuf {
public:
    explicit DescriptorBuffer(int fd) : fFd(fd) { setp(fBuffer, fBuffer + sizeof fBuffer); }
    int Error() const { return fError; }

    // Reads the file back from its start (through the buffer, which is drained: nothing is allocated) and tells
    // whether it holds exactly the bytes written; an error reading it is kept as a write error is.
    bool ReadsBack()
    {
        if (!Drain()) return false;
        uLong crc = crc32_z(0L, Z_NULL, 0);
        off_t at = 0;
        for (;;) {
            const ssize_t n = ::pread(fFd, fBuffer, sizeof fBuffer, at);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                fError = errno;
                return false;
            }
            if (n == 0) break;
            crc = crc32_z(crc, reinterpret_cast<const Bytef*>(fBuffer), static_cast<z_size_t>(n));
            at += n;
        }
        return static_cast<std::uint64_t>(at) == fEnd && (fSought || crc == fCrc);
    }

protected:
    int_type overflow(int_type c) override
    {
        if (!Drain()) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return Drain() ? 0 : -1; }
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode) override
    {
        if (!Drain()) return pos_type(off_type(-1));
        const int whence = dir == std::ios_base::beg ? SEEK_SET : dir == std::ios_base::cur ? SEEK_CUR : SEEK_END;
        const off_t at = ::lseek(fFd, static_cast<off_t>(off), whence);
        if (at < 0) return pos_type(off_type(-1));
        fSought = fSought || static_cast<std::uint64_t>(at) != fAt;
        fAt = static_cast<std::uint64_t>(at);
        return pos_type(static_cast<off_type>(at));
    }
    pos_type seekpos(pos_type pos, std::ios_base::openmode mode) override { return seekoff(off_type(pos), std::ios_base::beg, mode); }

private:
    bool Drain()
    {
        const char* at = pbase();
        FileSizeSignalHeld held;
        while (at < pptr() && fError == 0) {
            const ssize_t n = gCalls.write(fFd, at, static_cast<std::size_t>(pptr() - at));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                fError = n < 0 ? errno : EIO;
                if (fError == EFBIG) held.Raised();
            } else {
                fCrc = crc32_z(fCrc, reinterpret_cast<const Bytef*>(at), static_cast<z_size_t>(n));
                fAt += static_cast<std::uint64_t>(n);
                fEnd = std::max(fEnd, fAt);
                at += n;
            }
        }
        setp(fBuffer, fBuffer + sizeof fBuffer);
        return fError == 0;
    }

    int fFd;
    int fError = 0;
    std::uint64_t fAt = 0;   // where the next byte goes
    std::uint64_t fEnd = 0;  // the end of what was written
    bool fSought = false;    // written elsewhere than in order
    uLong fCrc = crc32_z(0L, Z_NULL, 0);
    char fBuffer[1 << 16];
};

// A path that names something other than a regular file (followed through its links to `target`) is never
// replaced: refused by what it is.
void RefuseAllButFiles(const fs::path& file, const fs::path& target, const std::string& via)
{
    std::error_code error;
    const fs::file_status status = fs::symlink_status(target, error);
    if (error || status.type() == fs::file_type::not_found) return;  // a new file, or a path the write will refuse
    if (const std::string problem = NotAFile(status, target != file); !problem.empty()) throw WriteError("it " + problem + via);
}

void SyncFolder(const fs::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throw WriteError("cannot open the folder " + folder.string() + " to flush it: " + Reason(errno));
    const int result = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    // A file system that cannot flush a folder (EINVAL) has nothing to flush.
    if (result != 0 && error != EINVAL) throw WriteError("cannot flush the folder " + folder.string() + ": " + Reason(error));
}

constexpr std::size_t kTemporaryTail = 6;  // the characters after the prefix that tell one temporary from another

// "." + name + ".saving-" and six more characters: the temporary files writing `name` makes beside it. Where that
// is longer than a name the folder takes, the name is cut (at a character's boundary) and "~" and a hash of the
// whole name follow it, so that every name the file system accepts can be saved, and the temporaries of one file
// still start the same.
std::string TemporaryPrefix(const fs::path& folder, const fs::path& target)
{
    static const std::string kSaving = ".saving-";
    const std::string name = target.filename().string();
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    const std::size_t room = limit > 0 ? static_cast<std::size_t>(limit) : 255;
    if (1 + name.size() + kSaving.size() + kTemporaryTail <= room) return "." + name + kSaving;
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (unsigned char c : name) hash = (hash ^ c) * 1099511628211ull;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    const std::size_t fixed = 1 + 1 + 16 + kSaving.size() + kTemporaryTail;
    std::size_t keep = room > fixed ? std::min(name.size(), room - fixed) : 0;
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
    return "." + name.substr(0, keep) + "~" + hex + kSaving;
}

// Removes what a write of `target` that never ended (a killed process, a power loss) left beside it. Read with
// the system's calls: the library's directory walk takes memory where it may not throw.
void RemoveLeftovers(const fs::path& folder, const fs::path& target)
{
    const std::string prefix = TemporaryPrefix(folder, target);
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name.size() != prefix.size() + kTemporaryTail || name.compare(0, prefix.size(), prefix) != 0) continue;
        struct stat st;
        if (::fstatat(::dirfd(dir.get()), entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode)) ::unlinkat(::dirfd(dir.get()), entry->d_name, 0);
    }
}

// A new name for a temporary beside `target`, made of the process and a counter (checked free when linked).
fs::path TemporaryName(const fs::path& folder, const fs::path& target, unsigned attempt)
{
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static unsigned counter = 0;
    unsigned long long value = (static_cast<unsigned long long>(::getpid()) << 20) ^ (++counter * 2654435761ull) ^ attempt;
    std::string suffix;
    for (std::size_t i = 0; i < kTemporaryTail; ++i, value /= 62) suffix += kDigits[value % 62];
    return folder / (TemporaryPrefix(folder, target) + suffix);
}

}  // namespace

WriteCalls ReplaceWriteCalls(const WriteCalls& calls) { return std::exchange(gCalls, calls); }

fs::path WriteTarget(const fs::path& file)
{
    fs::path at = file;
    // As many links as the system itself follows.
    for (int links = 0; links < 40; ++links) {
        struct stat st;
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
        char link[PATH_MAX];
        const ssize_t n = ::readlink(at.c_str(), link, sizeof link);
        if (n < 0) throw WriteError("cannot read the link " + at.string() + ": " + Reason(errno));
        if (static_cast<std::size_t>(n) == sizeof link) throw WriteError("cannot read the link " + at.string() + ": " + Reason(ENAMETOOLONG));
        const fs::path next(std::string(link, static_cast<std::size_t>(n)));
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    throw WriteError("too many levels of links from " + file.string());
}

struct SafeFileWriter::State {
    fs::path target;
    fs::path folder;
    fs::path temporary;
    std::string via;  // names the target when a link led there
    int fd = -1;
    bool anonymous = false;  // a file with no name until it is committed (O_TMPFILE)
    std::unique_ptr<DescriptorBuffer> buffer;
    std::unique_ptr<std::ostream> stream;
    bool committed = false;
};

SafeFileWriter::SafeFileWriter(const fs::path& file) : fState(std::make_unique<State>())
{
    State& s = *fState;
    s.target = WriteTarget(file);
    s.via = s.target == file ? std::string() : " (the link's target " + s.target.string() + ")";
    s.folder = s.target.has_parent_path() ? s.target.parent_path() : fs::path(".");
    RefuseAllButFiles(file, s.target, s.via);
    RemoveLeftovers(s.folder, s.target);
    // A file with no name, so that nothing is left behind whatever happens before the commit; where the file
    // system cannot make one, a named temporary that the next write of the same file removes if it outlives us.
    s.fd = ::open(s.folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    s.anonymous = s.fd >= 0;
    if (!s.anonymous) {
        std::string pattern = (s.folder / (TemporaryPrefix(s.folder, s.target) + "XXXXXX")).string();
        s.fd = ::mkstemp(pattern.data());
        if (s.fd < 0) throw WriteError("cannot create a file in " + s.folder.string() + s.via + ": " + Reason(errno));
        s.temporary = pattern;
    }
    // The target keeps its permissions; a new one gets those a new file gets.
    struct stat st;
    mode_t mode = 0;
    if (::stat(s.target.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        mode = ::umask(0);
        ::umask(mode);
        mode = 0666 & ~mode;
    }
    if (::fchmod(s.fd, mode) != 0) {
        const int error = errno;
        ::close(s.fd);
        if (!s.anonymous) ::unlink(s.temporary.c_str());
        throw WriteError(Reason(error) + s.via);
    }
    s.buffer = std::make_unique<DescriptorBuffer>(s.fd);
    s.stream = std::make_unique<std::ostream>(s.buffer.get());
}

SafeFileWriter::~SafeFileWriter()
{
    if (fState->fd >= 0) ::close(fState->fd);
    if (!fState->committed && !fState->temporary.empty()) ::unlink(fState->temporary.c_str());
}

std::ostream& SafeFileWriter::Stream() { return *fState->stream; }

void SafeFileWriter::Commit(const std::function<void(const fs::path&)>& check)
{
    State& s = *fState;
    s.stream->flush();
    if (s.buffer->Error() != 0) throw WriteError(Reason(s.buffer->Error()) + s.via);
    if (!*s.stream) throw WriteError("the data could not be written" + s.via);
    if (gCalls.fsync(s.fd) != 0) throw WriteError(Reason(errno) + s.via);
    if (!s.buffer->ReadsBack()) {
        if (s.buffer->Error() != 0) throw WriteError("the file written cannot be read back: " + Reason(s.buffer->Error()) + s.via);
        throw WriteError("the file written does not read back as it was written" + s.via);
    }
    if (s.anonymous) {
        // Checked through the open file, then named only for the moment between link and rename.
        const std::string open = "/proc/self/fd/" + std::to_string(s.fd);
        if (check) check(open);
        for (unsigned attempt = 0; s.temporary.empty(); ++attempt) {
            fs::path name = TemporaryName(s.folder, s.target, attempt);
            if (gCalls.linkat(AT_FDCWD, open.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                s.temporary = std::move(name);  // taking no memory: the name is removed if what follows fails
            } else if (errno != EEXIST || attempt >= 100) {
                throw WriteError("cannot name the file in " + s.folder.string() + s.via + ": " + Reason(errno));
            }
        }
    }
    const int fd = s.fd;
    s.fd = -1;
    if (::close(fd) != 0) throw WriteError(Reason(errno) + s.via);
    if (check && !s.anonymous) check(s.temporary);
    if (gCalls.rename(s.temporary.c_str(), s.target.c_str()) != 0) throw WriteError(Reason(errno) + s.via);
    s.committed = true;
    SyncFolder(s.folder);
}

void WriteFileSafely(const fs::path& file, const std::function<void(std::ostream&)>& write,
                     const std::function<void(const fs::path&)>& check)
{
    SafeFileWriter writer(file);
    write(writer.Stream());
    writer.Commit(check);
}

void WriteFileSafely(const fs::path& file, std::string_view bytes)
{
    WriteFileSafely(file, [&](std::ostream& out) { out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())); });
}

}  // namespace host::files
