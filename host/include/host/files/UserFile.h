#pragma once
// The one way the host and its plug-ins open a file a user names for reading (documents, scenarios, lists,
// fonts, workbooks, placed pictures, the session file, the toolbox's settings file): a regular file only, never a device, a pipe or a folder,
// opened without waiting for a pipe's writer, and no larger than the cap of what it is read as. A refusal is a
// ReadError whose text is the reason alone ("not a file", "larger than 64 MiB", the system's own reason), for
// the reader to put in its own message.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace host::files {

struct ReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Caps of the files a user names, by what they are read as.
inline constexpr std::uint64_t kMaxScenarioFileBytes = 16ull << 20;
inline constexpr std::uint64_t kMaxListFileBytes = 64ull << 20;
inline constexpr std::uint64_t kMaxSessionFileBytes = 64ull << 20;
inline constexpr std::uint64_t kMaxPlacedFileBytes = 256ull << 20;
inline constexpr std::uint64_t kMaxFontFileBytes = 256ull << 20;
inline constexpr std::uint64_t kMaxSettingsFileBytes = 1ull << 20;

// An open regular file of at most the cap it was opened with; closed with the object.
class UserFile {
public:
    // Throws ReadError when `file` cannot be opened, is not a regular file or is larger than `maxBytes`.
    UserFile(const std::filesystem::path& file, std::uint64_t maxBytes);
    ~UserFile();
    UserFile(const UserFile&) = delete;
    UserFile& operator=(const UserFile&) = delete;

    std::uint64_t Size() const { return fSize; }
    int Descriptor() const { return fFd; }
    // Reads up to `count` bytes at the current position; fewer only at the end of the file. Throws ReadError.
    std::size_t Read(void* into, std::size_t count);
    void Seek(std::uint64_t position);

private:
    int fFd = -1;
    std::uint64_t fSize = 0;
};

// The whole file, at most `maxBytes` of it (a file grown past the cap while read is refused too).
std::string ReadUserFile(const std::filesystem::path& file, std::uint64_t maxBytes);
// The same of a file opened with that cap, read from its start whatever was read of it before.
std::string ReadUserFile(UserFile& in, std::uint64_t maxBytes);

// "larger than 64 MiB": the reason a file over `maxBytes` is refused.
std::string LargerThan(std::uint64_t maxBytes);

// Why what a path names is no file to read or replace: "is a pipe, not a file", "is a link to a device, not a
// file" (`link`: the path was a symbolic link to it); empty for a regular file.
std::string NotAFile(const std::filesystem::file_status& status, bool link);

}  // namespace host::files
