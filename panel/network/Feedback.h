#pragma once
// The feedback form's network side: the message's wire text and the comment posted to the feedback issue.
#include <cstdint>
#include <string>
#include <string_view>

#include "panel/network/HttpsRequest.h"

struct NetworkSettings;

// Subtracted from every code point of a message (unsigned 32-bit arithmetic); whoever reads the comments
// adds it back.
inline constexpr std::uint32_t kFeedbackCodeOffset = 0x20;

// The wire text of a message: for each code point, in order, the code point minus kFeedbackCodeOffset in
// decimal, joined by ",". A character outside the Basic Multilingual Plane is one code point.
std::string ScrambleFeedbackText(std::u32string_view message);

// The request body: the compact JSON object {"body": wireText}.
std::string MakeFeedbackRequestBody(const std::string& wireText);

// Where the comment goes. The token is a secret: it goes into the request's authorization header and
// nowhere else.
struct FeedbackDestination {
    std::string host, owner, repository, issue, token;
};

enum class FeedbackStatus { kSent, kNotConfigured, kFailed };

struct FeedbackOutcome {
    FeedbackStatus status = FeedbackStatus::kFailed;
    std::string message;  // for the user: what is missing, or why the post failed; never holds the token
};

// Fills `destination` from the settings and returns an empty text; when a setting is missing or malformed,
// leaves it untouched and returns the message that says which.
std::string FeedbackDestinationFromSettings(const NetworkSettings& settings, FeedbackDestination& destination);

// The comment URL: "https://" + host + "/api/v5/repos/" + owner + "/" + repository + "/issues/" + issue +
// "/comments".
std::string IssueCommentUrl(const FeedbackDestination& destination);

// One POST of the comment with the headers "Content-Type: application/json" and
// "Authorization: token " + token, in that order. Sent only when the server answers with a 2xx status.
FeedbackOutcome PostIssueComment(const FeedbackDestination& destination, const std::string& comment,
                                 const HttpsOptions& options);

// Posts a wire text to the destination of the settings (by default those of the settings file);
// kNotConfigured sends nothing.
FeedbackOutcome SendFeedback(const std::string& wireText);
FeedbackOutcome SendFeedback(const std::string& wireText, const NetworkSettings& settings);
