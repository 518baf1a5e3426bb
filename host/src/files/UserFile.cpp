/*
 * Opens a file for reading, refuses with a ReadError what is not a regular file or is over a byte
 * cap, and can read it whole into a string. The constructor checks the open descriptor, not the
 * path, so its checks concern the very file that Read and Seek then use. The size is taken once,
 * at opening, so ReadUserFile allows for a file that shrinks or grows afterwards.
 */
#include "host/files/UserFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace host::files {

// Whole mebibytes are named as such, other caps in bytes: 5242880 gives "larger than 5 MiB",
// 1500000 gives "larger than 1500000 bytes".
std::string LargerThan(std::uint64_t maxBytes)
{
    if (maxBytes % (1ull << 20) == 0) return "larger than " + std::to_string(maxBytes >> 20) + " MiB";
    return "larger than " + std::to_string(maxBytes) + " bytes";
}

// Empty for a regular file; a directory with `link` set gives "is a link to a folder, not a file".
std::string NotAFile(const std::filesystem::file_status& status, bool link)
{
    using std::filesystem::file_type;
    const char* kind = nullptr;
    switch (status.type()) {
    case file_type::regular: return {};
    case file_type::directory: kind = "a folder"; break;
    case file_type::fifo: kind = "a pipe"; break;
    case file_type::block:
    case file_type::character: kind = "a device"; break;
    case file_type::socket: kind = "a socket"; break;
    default: kind = "something other than a file"; break;
    }
    return std::string("is ") + (link ? "a link to " : "") + kind + ", not a file";
}

UserFile::UserFile(const std::filesystem::path& file, std::uint64_t maxBytes)
{
    // Non-blocking, so that a pipe with no writer opens at once and is then refused by its kind.
    fFd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fFd < 0) throw ReadError(std::strerror(errno));
    struct stat st;
    const char* problem = nullptr;
    int error = 0;
    if (::fstat(fFd, &st) != 0) {
        // Saved at once, because the close below may overwrite errno.
        error = errno;
    } else if (!S_ISREG(st.st_mode)) {
        problem = "not a file";
    } else if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        ::close(fFd);
        fFd = -1;
        throw ReadError(LargerThan(maxBytes));
    } else {
        const int flags = ::fcntl(fFd, F_GETFL);
        if (flags < 0 || ::fcntl(fFd, F_SETFL, flags & ~O_NONBLOCK) != 0) error = errno;
    }
    // The destructor does not run when the constructor throws, so the descriptor is closed here.
    if (problem || error) {
        ::close(fFd);
        fFd = -1;
        throw ReadError(problem ? problem : std::strerror(error));
    }
    fSize = static_cast<std::uint64_t>(st.st_size);
}

UserFile::~UserFile()
{
    if (fFd >= 0) ::close(fFd);
}

// Goes on after short reads, so a result below `count` means the end of the file was reached.
std::size_t UserFile::Read(void* into, std::size_t count)
{
    std::size_t got = 0;
    auto* at = static_cast<char*>(into);
    while (got < count) {
        const ssize_t n = ::read(fFd, at + got, count - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw ReadError(std::strerror(errno));
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

void UserFile::Seek(std::uint64_t position)
{
    if (::lseek(fFd, static_cast<off_t>(position), SEEK_SET) < 0) throw ReadError(std::strerror(errno));
}

std::string ReadUserFile(const std::filesystem::path& file, std::uint64_t maxBytes)
{
    UserFile in(file, maxBytes);
    return ReadUserFile(in, maxBytes);
}

std::string ReadUserFile(UserFile& in, std::uint64_t maxBytes)
{
    in.Seek(0);
    std::string bytes(static_cast<std::size_t>(in.Size()), '\0');
    bytes.resize(in.Read(bytes.data(), bytes.size()));
    if (bytes.size() == in.Size()) {
        // The file may have grown since it was opened: what more there is counts against the cap.
        char more[4096];
        std::size_t got;
        while ((got = in.Read(more, sizeof more)) > 0) {
            // Checked before appending: with a cap of 12, holding 10 bytes and reading 3 more
            // throws.
            if (bytes.size() + got > maxBytes) throw ReadError(LargerThan(maxBytes));
            bytes.append(more, got);
        }
    }
    return bytes;
}

}  // namespace host::files
