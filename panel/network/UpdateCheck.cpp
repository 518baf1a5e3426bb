/*
 * Fetches the text of the version file and compares it with the built-in stamp. Settings are
 * checked before a request is made, and each failure gives an empty stamp with a reason, which
 * UpdateAvailableFromStamp turns into no answer.
 */
#include "panel/network/UpdateCheck.h"

#include "panel/network/NetworkSettings.h"

std::string VersionFilePath(const std::string& owner, const std::string& repository)
{
    return "/" + owner + "/" + repository + "/raw/master/version.txt";
}

VersionFetch FetchLatestVersionStamp(const NetworkSettings& settings)
{
    if (settings.siteHost.empty()) return {{}, std::string("no site is set (") + kSiteHostSetting + ")"};
    if (!IsValidSiteHost(settings.siteHost)) return {{}, std::string(kSiteHostSetting) + " is not a host name"};
    if (!IsValidPathSegment(settings.owner) || !IsValidPathSegment(settings.repository)) {
        return {{}, std::string(kSiteOwnerSetting) + " and " + kSiteRepositorySetting +
                        " must be names of letters, digits, '.', '_' and '-'"};
    }
    HttpsReply reply = FetchHttpsText(settings.siteHost, VersionFilePath(settings.owner, settings.repository),
                                      settings.https);
    // Only this return sets transferFailed, which makes the idle task report the error as a failed
    // transfer.
    if (!reply.Completed()) return {{}, reply.error, true};
    if (reply.status != 200) return {{}, "the server answered HTTP " + std::to_string(reply.status)};
    if (reply.body.empty()) return {{}, "the version file is empty"};
    return {std::move(reply.body), {}};
}

std::optional<bool> UpdateAvailableFromStamp(std::string_view stamp)
{
    if (stamp.empty()) return std::nullopt;
    // Tests for difference, not for age: an older stamp, or the same one followed by a line feed,
    // also counts as an update.
    return stamp != kGalleywareVersionStamp;
}
