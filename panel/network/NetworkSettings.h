#pragma once
// The settings of the toolbox's HTTPS requests, read from the toolbox settings file (common/ToolboxSettings.h)
// at the moment a request is made, so that no host name, account or token is part of the build.
//
//   site.host                   host name of the code-hosting site, optionally ":port"
//   site.owner, site.repository the account and the repository of the version file and the feedback issue
//   feedback.issue              the issue that collects feedback
//   feedback.token              the access token of the feedback post (secret: never logged or shown)
//   network.ca-bundle           PEM file of the certificate authorities to trust; empty: the system's store
//   network.connect-timeout-ms  connect time-out (default 10000)
//   network.timeout-ms          time-out of the whole request (default 30000)
#include <filesystem>
#include <string>
#include <vector>

#include "panel/network/HttpsRequest.h"

inline constexpr const char* kSiteHostSetting = "site.host";
inline constexpr const char* kSiteOwnerSetting = "site.owner";
inline constexpr const char* kSiteRepositorySetting = "site.repository";
inline constexpr const char* kFeedbackIssueSetting = "feedback.issue";
inline constexpr const char* kFeedbackTokenSetting = "feedback.token";
inline constexpr const char* kCaBundleSetting = "network.ca-bundle";
inline constexpr const char* kConnectTimeoutSetting = "network.connect-timeout-ms";
inline constexpr const char* kTotalTimeoutSetting = "network.timeout-ms";

struct NetworkSettings {
    std::filesystem::path file;  // where they were read from (named in messages to the user)
    std::string siteHost, owner, repository, feedbackIssue;
    std::string feedbackToken;
    HttpsOptions https;
    std::vector<std::string> problems;  // settings that were not understood, by key (values are not shown)
};

NetworkSettings ReadNetworkSettings();
NetworkSettings ReadNetworkSettings(const std::filesystem::path& file);
