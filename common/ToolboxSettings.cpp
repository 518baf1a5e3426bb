#include "common/ToolboxSettings.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

std::string_view Trim(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// A whole number of milliseconds in [1, 600000].
bool ParseMilliseconds(const std::string& text, long& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= 1 && value <= 600000;
}

std::filesystem::path FromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value ? std::filesystem::path(value) : std::filesystem::path();
}

}  // namespace

std::filesystem::path ToolboxSettings::SettingsFilePath()
{
    if (auto file = FromEnvironment("GALLEYWARE_SETTINGS"); !file.empty()) return file;
    if (auto config = FromEnvironment("XDG_CONFIG_HOME"); !config.empty()) {
        return config / "galleyware" / "settings.conf";
    }
    if (auto home = FromEnvironment("HOME"); !home.empty()) return home / ".config" / "galleyware" / "settings.conf";
    return {};
}

ToolboxSettings ToolboxSettings::Load() { return Load(SettingsFilePath()); }

ToolboxSettings ToolboxSettings::Load(const std::filesystem::path& file)
{
    std::error_code ec;
    if (file.empty() || !std::filesystem::exists(file, ec)) {
        ToolboxSettings none;
        none.fSource = file.string();
        return none;
    }
    std::ifstream in(file, std::ios::binary);
    if (!std::filesystem::is_regular_file(file, ec) || !in) {
        ToolboxSettings unread;
        unread.fSource = file.string();
        unread.fErrors.push_back(file.string() + ": cannot be read");
        return unread;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return Parse(text, file.string());
}

ToolboxSettings ToolboxSettings::Parse(std::string_view text, const std::string& source)
{
    ToolboxSettings settings;
    settings.fSource = source;
    int lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = Trim(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        if (line.empty() || line.front() == '#') continue;
        const std::string where = source + ":" + std::to_string(lineNumber) + ": ";
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            settings.fErrors.push_back(where + "expected `key = value`");
            continue;
        }
        const std::string_view key = Trim(line.substr(0, equals));
        const std::string_view value = Trim(line.substr(equals + 1));
        if (key.empty() || key.find_first_of(" \t") != std::string_view::npos) {
            settings.fErrors.push_back(where + "expected `key = value`");
            continue;
        }
        if (!settings.fValues.emplace(std::string(key), std::string(value)).second) {
            settings.fErrors.push_back(where + std::string(key) + " is given twice; the first value counts");
            continue;
        }
        long ms = 0;
        if ((key == settings_key::kConnectTimeout || key == settings_key::kTotalTimeout) &&
            !ParseMilliseconds(std::string(value), ms)) {
            settings.fErrors.push_back(where + std::string(key) +
                                       " must be a whole number of milliseconds from 1 to 600000");
        }
    }
    return settings;
}

std::string ToolboxSettings::Get(std::string_view key) const
{
    auto it = fValues.find(key);
    return it == fValues.end() ? std::string() : it->second;
}

bool ToolboxSettings::Has(std::string_view key) const { return fValues.find(key) != fValues.end(); }

long ToolboxSettings::GetMilliseconds(std::string_view key, long fallback) const
{
    auto it = fValues.find(key);
    long value = 0;
    if (it == fValues.end() || !ParseMilliseconds(it->second, value)) return fallback;
    return value;
}
