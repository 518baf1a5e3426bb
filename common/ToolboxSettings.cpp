#include "common/ToolboxSettings.h"

#include <cstdlib>
#include <iostream>
#include <sstream>

#include "host/files/UserFile.h"

namespace {

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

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
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return std::nullopt;
    std::istringstream in;
    try {
        in.str(host::files::ReadUserFile(file, host::files::kMaxSettingsFileBytes));
    } catch (const host::files::ReadError& e) {
        std::cerr << "Galleyware: cannot read the settings file " << file.string() << ": " << e.what() << "\n";
        return std::nullopt;
    }
    std::optional<std::string> value;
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
        if (Trim(text.substr(0, equals)) == key) value = std::string(Trim(text.substr(equals + 1)));
    }
    return value;
}
