#pragma once
// Blocking HTTPS requests of the toolbox (the version fetch and the feedback post), on the host's main thread.
// Every request is bounded by a connect time-out and a total time-out, follows no redirect, speaks HTTPS only
// and verifies the server against the system's trust store or the configured CA bundle.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct HttpsOptions {
    std::string caBundle;            // PEM file of trusted CAs; empty: the system's store
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 30000;
    std::size_t maxReplyBytes = 1 << 20;  // a longer reply body fails the transfer
};

struct HttpsReply {
    long status = 0;    // HTTP status of the reply; 0 when none arrived
    std::string body;   // the reply body as received (possibly partial when the transfer failed)
    std::string error;  // why the transfer failed; empty when a whole reply arrived
    bool Completed() const { return error.empty(); }
};

// Writes the line that tells of a failed transfer to standard error: "curl_easy_perform() failed: " and the
// transfer library's text (HttpsReply::error), then flushes.
void ReportFailedTransfer(const std::string& error);

// GET of "https://" + host + path.
HttpsReply FetchHttpsText(const std::string& host, const std::string& path, const HttpsOptions& options);

// POST of `body` to `url` with the given header lines ("Name: value"), sent in the order given.
HttpsReply PostHttps(const std::string& url, const std::vector<std::string>& headers, const std::string& body,
                     const HttpsOptions& options);

// The transfer's write callback: appends size * count bytes to the ReplyBuffer; returns 0 (ending the transfer
// with an error) when the body would pass the buffer's limit.
struct ReplyBuffer {
    std::string* body;
    std::size_t limit;
    bool overflowed = false;
};
std::size_t WriteBodyToString(char* data, std::size_t size, std::size_t count, void* target);

// Checks of the values that become part of a request's URL, so that settings cannot change its shape:
// a host name (letters, digits, '.', '-') with an optional ":port"; a path segment of letters, digits, '.',
// '_' and '-' that is not "." or "..".
bool IsValidSiteHost(std::string_view host);
bool IsValidPathSegment(std::string_view segment);
