/*
 * Reads the toolbox's network settings into one NetworkSettings value, afresh on each call.
 * Missing texts become empty strings, and their meaning is left to the code that uses them.
 * Time-outs are checked here: a bad one is noted in `problems` and replaced by its default, so
 * reading goes on.
 */
#include "panel/network/NetworkSettings.h"

#include <charconv>

#include "common/ToolboxSettings.h"

namespace {

// A time-out in whole milliseconds from 1 to 600000.
long ReadTimeout(const std::filesystem::path& file, const char* key, long fallback, std::vector<std::string>& problems)
{
    const auto text = ReadToolboxSetting(file, key);
    if (!text) return fallback;
    long value = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    // from_chars skips no blanks and stops at the first character that is not a digit, so "30s"
    // fails the end test. Zero is refused because libcurl would not take it as a limit of no time.
    if (error != std::errc() || end != text->data() + text->size() || value < 1 || value > 600000) {
        problems.push_back(std::string(key) + " must be a whole number of milliseconds from 1 to 600000");
        return fallback;
    }
    return value;
}

}  // namespace

NetworkSettings ReadNetworkSettings() { return ReadNetworkSettings(ToolboxSettingsPath()); }

NetworkSettings ReadNetworkSettings(const std::filesystem::path& file)
{
    NetworkSettings s;
    s.file = file;
    auto text = [&](const char* key) { return ReadToolboxSetting(file, key).value_or(std::string()); };
    s.siteHost = text(kSiteHostSetting);
    s.owner = text(kSiteOwnerSetting);
    s.repository = text(kSiteRepositorySetting);
    s.feedbackIssue = text(kFeedbackIssueSetting);
    s.feedbackToken = text(kFeedbackTokenSetting);
    s.https.caBundle = text(kCaBundleSetting);
    // The value already in `s.https`, the default from HttpsOptions, serves as the fallback.
    s.https.connectTimeoutMs = ReadTimeout(file, kConnectTimeoutSetting, s.https.connectTimeoutMs, s.problems);
    s.https.totalTimeoutMs = ReadTimeout(file, kTotalTimeoutSetting, s.https.totalTimeoutMs, s.problems);
    return s;
}
