#pragma once
// The toolbox's settings: values that must not be built into the library (access codes, tokens) are read at
// run time from a settings file. The file is $GALLEYWARE_SETTINGS, else $XDG_CONFIG_HOME/galleyware/settings.conf,
// else ~/.config/galleyware/settings.conf. One setting per line, "key = value"; blank lines and lines
// starting with '#' are skipped. Values are never written to any log; a line that is not a setting is
// reported on standard error by its number only. The file is read through the checking file opener: a device,
// a pipe, a folder or a file over 1 MiB is refused (reported on standard error) and gives no settings.
// The file is read again only when it has changed (its size, its times, or the file in its place): reading
// several keys, or the same keys every few seconds, reads it once, and a refused file or a line that is not a
// setting is reported once until the file changes.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The settings file in use (it need not exist).
std::filesystem::path ToolboxSettingsPath();

// The value of `key` (the last line that sets it wins), or nothing when the file or the key is missing.
std::optional<std::string> ReadToolboxSetting(std::string_view key);
// The same from a given file.
std::optional<std::string> ReadToolboxSetting(const std::filesystem::path& file, std::string_view key);
