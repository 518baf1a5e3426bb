#include "panel/network/UpdateCheck.h"

#include "common/ToolboxSettings.h"

std::string VersionFilePath(const std::string& owner, const std::string& repository)
{
    return "/" + owner + "/" + repository + "/raw/master/version.txt";
}

VersionFetch FetchLatestVersionStamp(const ToolboxSettings& settings)
{
    const std::string host = settings.Get(settings_key::kSiteHost);
    const std::string owner = settings.Get(settings_key::kSiteOwner);
    const std::string repository = settings.Get(settings_key::kSiteRepository);
    if (host.empty()) return {{}, "no site is set (" + std::string(settings_key::kSiteHost) + ")"};
    if (!IsValidSiteHost(host)) return {{}, std::string(settings_key::kSiteHost) + " is not a host name"};
    if (!IsValidPathSegment(owner) || !IsValidPathSegment(repository)) {
        return {{},
                std::string(settings_key::kSiteOwner) + " and " + std::string(settings_key::kSiteRepository) +
                    " must be names of letters, digits, '.', '_' and '-'"};
    }

    HttpsReply reply = FetchHttpsText(host, VersionFilePath(owner, repository), HttpsOptionsFromSettings(settings));
    if (!reply.Completed()) return {{}, reply.error};
    if (reply.status != 200) return {{}, "the server answered HTTP " + std::to_string(reply.status)};
    if (reply.body.empty()) return {{}, "the version file is empty"};
    return {std::move(reply.body), {}};
}

std::optional<bool> UpdateAvailableFromStamp(std::string_view stamp)
{
    if (stamp.empty()) return std::nullopt;
    return stamp != kGalleywareVersionStamp;
}
