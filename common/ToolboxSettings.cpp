#include "common/ToolboxSettings.h"

#include <sys/stat.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>

#include "host/files/UserFile.h"

namespace {

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// What tells a settings file from the same file changed: where it is, its kind, size and times (a change of its
// permissions moves the change time).
struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    mode_t mode = 0;
    off_t size = 0;
    timespec modified{}, changed{};

    bool operator==(const FileStamp& o) const
    {
        return exists == o.exists && device == o.device && inode == o.inode && mode == o.mode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
               changed.tv_nsec == o.changed.tv_nsec;
    }
};

FileStamp StampOf(const std::filesystem::path& file)
{
    FileStamp stamp;
    struct stat st;
    if (::stat(file.c_str(), &st) != 0) return stamp;  // missing (or a link to nothing): no settings
    stamp.exists = true;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.mode = st.st_mode;
    stamp.size = st.st_size;
    stamp.modified = st.st_mtim;
    stamp.changed = st.st_ctim;
    return stamp;
}

// Every setting of a file, the last line that sets a key winning; what cannot be read or is not a setting is
// reported on standard error here, once per reading.
std::map<std::string, std::string, std::less<>> ParseSettings(const std::filesystem::path& file)
{
    std::map<std::string, std::string, std::less<>> values;
    std::istringstream in;
    try {
        in.str(host::files::ReadUserFile(file, host::files::kMaxSettingsFileBytes));
    } catch (const host::files::ReadError& e) {
        std::cerr << "Galleyware: cannot read the settings file " << file.string() << ": " << e.what() << "\n";
        return values;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::string_view text = Trim(line);
        if (text.empty() || text.front() == '#') continue;
        const std::size_t equals = text.find('=');
        if (equals == std::string_view::npos || Trim(text.substr(0, equals)).empty()) {
            std::cerr << "Galleyware: " << file.string() << " line " << number << " is not \"key = value\"; skipped\n";
            continue;
        }
        values[std::string(Trim(text.substr(0, equals)))] = std::string(Trim(text.substr(equals + 1)));
    }
    return values;
}

// The settings of the file read last, kept until the file changes: the toolbox asks for several keys at a time,
// every few seconds.
struct ReadSettings {
    std::filesystem::path file;
    FileStamp stamp;
    std::map<std::string, std::string, std::less<>> values;
};

std::mutex gReadMutex;
ReadSettings gRead;

}  // namespace

std::filesystem::path ToolboxSettingsPath()
{
    if (const char* file = std::getenv("GALLEYWARE_SETTINGS"); file && *file) return file;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config) {
        return std::filesystem::path(config) / "galleyware" / "settings.conf";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".config" / "galleyware" / "settings.conf";
    }
    return {};
}

std::optional<std::string> ReadToolboxSetting(std::string_view key) { return ReadToolboxSetting(ToolboxSettingsPath(), key); }

std::optional<std::string> ReadToolboxSetting(const std::filesystem::path& file, std::string_view key)
{
    if (file.empty()) return std::nullopt;
    // Stamped before it is read: a change while it is read is seen at the next call.
    const FileStamp stamp = StampOf(file);
    std::lock_guard<std::mutex> lock(gReadMutex);
    if (gRead.file != file || !(gRead.stamp == stamp)) {
        gRead.values = stamp.exists ? ParseSettings(file) : decltype(gRead.values)();
        gRead.file = file;
        gRead.stamp = stamp;
    }
    const auto found = gRead.values.find(key);
    if (found == gRead.values.end()) return std::nullopt;
    return found->second;
}
