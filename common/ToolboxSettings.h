#pragma once
// Settings of the toolbox that are read at run time, never built in: the code-hosting site of the update
// notice and the feedback form, the feedback access token, the CA bundle to trust and the request time-outs.
//
// The settings file holds one `key = value` a line; blank lines and lines starting with `#` are ignored,
// blanks around keys and values are dropped. Its path is $GALLEYWARE_SETTINGS when set, else
// $XDG_CONFIG_HOME/galleyware/settings.conf, else $HOME/.config/galleyware/settings.conf. A missing file is
// the same as an empty one.
//
// Values may be secret (the access token): nothing here prints a value, and error messages name lines and
// keys only.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// Keys the toolbox reads.
namespace settings_key {
inline constexpr std::string_view kSiteHost = "site.host";              // host name, optionally ":port"
inline constexpr std::string_view kSiteOwner = "site.owner";            // account on the site
inline constexpr std::string_view kSiteRepository = "site.repository";  // repository of that account
inline constexpr std::string_view kFeedbackIssue = "feedback.issue";    // issue that collects feedback
inline constexpr std::string_view kFeedbackToken = "feedback.token";    // access token (secret)
inline constexpr std::string_view kCaBundle = "network.ca_bundle";      // PEM file of trusted CAs; empty: system store
inline constexpr std::string_view kConnectTimeout = "network.connect_timeout_ms";
inline constexpr std::string_view kTotalTimeout = "network.timeout_ms";
}  // namespace settings_key

class ToolboxSettings {
public:
    // The settings file named by the environment (see above).
    static std::filesystem::path SettingsFilePath();
    // Reads the settings file; a file that cannot be read gives empty settings with an error.
    static ToolboxSettings Load();
    static ToolboxSettings Load(const std::filesystem::path& file);
    // Settings from the text of a settings file; `source` names it in error messages.
    static ToolboxSettings Parse(std::string_view text, const std::string& source);

    // The value of a key; empty when it is not set.
    std::string Get(std::string_view key) const;
    bool Has(std::string_view key) const;
    // A whole number of milliseconds in [1, 600000]; `fallback` when the key is not set or not such a number
    // (the time-out keys are checked when the file is read and listed in Errors() when wrong).
    long GetMilliseconds(std::string_view key, long fallback) const;

    // Lines that were not understood, keys given twice (the first value counts) and time-outs that are not
    // numbers of milliseconds, as
    // "FILE:LINE: what is wrong". Never holds a value.
    const std::vector<std::string>& Errors() const { return fErrors; }
    const std::string& Source() const { return fSource; }

private:
    std::string fSource;
    std::map<std::string, std::string, std::less<>> fValues;
    std::vector<std::string> fErrors;
};
