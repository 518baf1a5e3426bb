/*
 * Sends a feedback message as a comment on an issue. The caller first encodes the text with
 * ScrambleFeedbackText, then passes the result to SendFeedback, which reads and checks the
 * settings, builds a destination from them and posts once. Nothing is sent unless each check
 * passes. The outcome separates settings the user has to correct from a post that failed.
 */
#include "panel/network/Feedback.h"

#include <nlohmann/json.hpp>

#include "panel/network/NetworkSettings.h"

namespace {

// Upper-case digits are refused. Since line breaks cannot pass either, the token stays within its
// single header line.
bool IsAccessToken(std::string_view token)
{
    if (token.size() != 32) return false;
    for (char c : token) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// The identifier becomes a segment of the comment URL, so characters such as '/' or '?' would
// change the address.
bool IsIssueIdentifier(std::string_view issue)
{
    if (issue.empty() || issue.size() > 32) return false;
    for (char c : issue) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    }
    return true;
}

std::string NotConfigured(const NetworkSettings& settings, const std::string& what)
{
    std::string message = "Feedback is not configured: " + what;
    if (!settings.file.empty()) message += " in " + settings.file.string();
    return message + ".";
}

}  // namespace

std::string ScrambleFeedbackText(std::u32string_view message)
{
    std::string wire;
    for (char32_t ch : message) {
        if (!wire.empty()) wire += ',';
        // The subtraction is unsigned and wraps for codes below the offset. "Hi" (72, 105) becomes
        // "40,73", while a line feed (10) becomes 4294967274; adding the offset in 32 bits
        // restores it.
        wire += std::to_string(static_cast<std::uint32_t>(ch) - kFeedbackCodeOffset);
    }
    return wire;
}

// The inner braces form a key and value pair, so the library builds an object and escapes the text
// as JSON requires.
std::string MakeFeedbackRequestBody(const std::string& wireText) { return nlohmann::json{{"body", wireText}}.dump(); }

std::string FeedbackDestinationFromSettings(const NetworkSettings& settings, FeedbackDestination& destination)
{
    const std::string token(kFeedbackTokenSetting);
    // The first check that fails decides the message, so a user with several bad settings learns
    // of them one at a time.
    if (settings.feedbackToken.empty()) return NotConfigured(settings, "no access token is set (" + token + ")");
    if (!IsAccessToken(settings.feedbackToken)) {
        // Names the setting without quoting its value, because this text is shown to the user.
        return NotConfigured(settings, "the access token (" + token + ") is not 32 lower-case hexadecimal digits");
    }
    if (settings.siteHost.empty()) {
        return NotConfigured(settings, std::string("no site is set (") + kSiteHostSetting + ")");
    }
    if (!IsValidSiteHost(settings.siteHost)) {
        return NotConfigured(settings, std::string(kSiteHostSetting) + " is not a host name");
    }
    if (!IsValidPathSegment(settings.owner) || !IsValidPathSegment(settings.repository)) {
        return NotConfigured(settings, std::string(kSiteOwnerSetting) + " and " + kSiteRepositorySetting +
                                           " must be names of letters, digits, '.', '_' and '-'");
    }
    if (!IsIssueIdentifier(settings.feedbackIssue)) {
        return NotConfigured(settings,
                             std::string(kFeedbackIssueSetting) + " must be an issue identifier of letters and digits");
    }
    // Assigned only after the last check, which keeps the caller's destination untouched on an
    // error. All five fields are strings, so values in the wrong order would still compile.
    destination = {settings.siteHost, settings.owner, settings.repository, settings.feedbackIssue,
                   settings.feedbackToken};
    return {};
}

std::string IssueCommentUrl(const FeedbackDestination& destination)
{
    return "https://" + destination.host + "/api/v5/repos/" + destination.owner + "/" + destination.repository +
           "/issues/" + destination.issue + "/comments";
}

// Does not check the destination itself; SendFeedback passes one that
// FeedbackDestinationFromSettings has filled.
FeedbackOutcome PostIssueComment(const FeedbackDestination& destination, const std::string& comment,
                                 const HttpsOptions& options)
{
    const std::vector<std::string> headers{"Content-Type: application/json", "Authorization: token " + destination.token};
    const HttpsReply reply = PostHttps(IssueCommentUrl(destination), headers, MakeFeedbackRequestBody(comment), options);
    if (!reply.Completed()) {
        ReportFailedTransfer(reply.error);
        return {FeedbackStatus::kFailed, "Feedback was not sent: " + reply.error + "."};
    }
    // A completed transfer can still carry an error page or an unfollowed redirect, so the status
    // decides whether the comment counts as sent.
    if (reply.status < 200 || reply.status > 299) {
        return {FeedbackStatus::kFailed,
                "Feedback was not sent: the server answered HTTP " + std::to_string(reply.status) + "."};
    }
    return {FeedbackStatus::kSent, {}};
}

FeedbackOutcome SendFeedback(const std::string& wireText) { return SendFeedback(wireText, ReadNetworkSettings()); }

FeedbackOutcome SendFeedback(const std::string& wireText, const NetworkSettings& settings)
{
    FeedbackDestination destination;
    if (std::string why = FeedbackDestinationFromSettings(settings, destination); !why.empty()) {
        return {FeedbackStatus::kNotConfigured, std::move(why)};
    }
    return PostIssueComment(destination, wireText, settings.https);
}
