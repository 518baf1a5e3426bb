#pragma once
// The update notice's network side: the version file on the code-hosting site and what its text means.
#include <optional>
#include <string>
#include <string_view>

#include "panel/network/HttpsRequest.h"

struct NetworkSettings;

// The version stamp of this build: the product's initials and the release date.
inline constexpr std::string_view kGalleywareVersionStamp = "GW20240822";

struct VersionFetch {
    std::string stamp;    // the version file's whole text; empty when there is no answer to go by
    std::string failure;  // why there is none: not configured, transfer failed, not a 200 reply, empty file
    bool transferFailed = false;  // no whole reply arrived (refused, timed out, TLS, ...)
};

// The path of the version file: "/" + owner + "/" + repository + "/raw/master/version.txt".
std::string VersionFilePath(const std::string& owner, const std::string& repository);

// Fetches the version file from the site named in the settings. Only the body of a completed 200 reply is a
// stamp; an error page, a redirect or a failed transfer gives an empty stamp and says why.
VersionFetch FetchLatestVersionStamp(const NetworkSettings& settings);

// What a fetched stamp says: nothing for an empty stamp (the flag keeps its value), false when it is exactly
// the built-in stamp (byte for byte, nothing trimmed), true for any other text.
std::optional<bool> UpdateAvailableFromStamp(std::string_view stamp);
