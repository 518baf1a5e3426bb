/*
 * Performs single blocking GET and POST requests through libcurl and checks the values that go
 * into their URLs. FetchHttpsText and PostHttps each set up the library and a handle, then share
 * Perform, which sets the common options and turns the result into an HttpsReply. The body arrives
 * through WriteBodyToString, which enforces the size limit. Callers validate hosts and path
 * segments beforehand, since the request functions join them in unchecked.
 */
#include "panel/network/HttpsRequest.h"

#include <curl/curl.h>

#include <cctype>
#include <iostream>
#include <memory>


namespace {

// libcurl's global state, set up and torn down around each request on the calling thread.
class CurlGlobal {
public:
    CurlGlobal() : fResult(curl_global_init(CURL_GLOBAL_ALL)) {}
    ~CurlGlobal()
    {
        // Only a successful curl_global_init may be paired with a clean-up.
        if (fResult == CURLE_OK) curl_global_cleanup();
    }
    CurlGlobal(const CurlGlobal&) = delete;
    CurlGlobal& operator=(const CurlGlobal&) = delete;
    bool Ok() const { return fResult == CURLE_OK; }

private:
    CURLcode fResult;
};

struct EasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// Runs one configured transfer with the options every request shares.
HttpsReply Perform(CURL* handle, const std::string& url, const HttpsOptions& options)
{
    HttpsReply reply;
    ReplyBuffer buffer{&reply.body, options.maxReplyBytes};
    // Zeroed so that an error for which libcurl writes no details leaves an empty text. Like the
    // reply buffer, it must live until the transfer ends.
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https");
    // A redirect therefore comes back as a completed reply with its 3xx status, and callers have
    // to look at the status.
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for time-outs, which would affect the whole host process.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, options.totalTimeoutMs);
    if (!options.caBundle.empty()) curl_easy_setopt(handle, CURLOPT_CAINFO, options.caBundle.c_str());
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &WriteBodyToString);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &buffer);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);

    const CURLcode result = curl_easy_perform(handle);
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &reply.status);
    // Tested first because a refused write makes libcurl fail too, and its own text would not
    // mention the size limit.
    if (buffer.overflowed) {
        reply.error = "the reply is longer than " + std::to_string(options.maxReplyBytes) + " bytes";
    } else if (result != CURLE_OK) {
        reply.error = curl_easy_strerror(result);
        if (errorText[0]) reply.error += std::string(" (") + errorText + ")";
    }
    return reply;
}

bool IsHostChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-'; }

}  // namespace

void ReportFailedTransfer(const std::string& error)
{
    std::cerr << "curl_easy_perform() failed: " << error << std::endl;
}

std::size_t WriteBodyToString(char* data, std::size_t size, std::size_t count, void* target)
{
    auto* buffer = static_cast<ReplyBuffer*>(target);
    const std::size_t bytes = size * count;
    // A body of exactly the limit is accepted. The block that would pass it is dropped whole,
    // leaving the earlier blocks in the body.
    if (buffer->body->size() + bytes > buffer->limit) {
        buffer->overflowed = true;
        return 0;
    }
    buffer->body->append(data, bytes);
    return bytes;
}

HttpsReply FetchHttpsText(const std::string& host, const std::string& path, const HttpsOptions& options)
{
    // Declared before the handle so that it is destroyed after it: the handle must be gone before
    // the global clean-up.
    CurlGlobal global;
    if (!global.Ok()) return {0, {}, "the network library cannot be initialised"};
    std::unique_ptr<CURL, EasyDeleter> handle(curl_easy_init());
    if (!handle) return {0, {}, "the network library gives no handle"};
    return Perform(handle.get(), "https://" + host + path, options);
}

HttpsReply PostHttps(const std::string& url, const std::vector<std::string>& headers, const std::string& body,
                     const HttpsOptions& options)
{
    CurlGlobal global;
    if (!global.Ok()) return {0, {}, "the network library cannot be initialised"};
    std::unique_ptr<CURL, EasyDeleter> handle(curl_easy_init());
    if (!handle) return {0, {}, "the network library gives no handle"};
    curl_slist* lines = nullptr;
    for (const auto& header : headers) {
        // On failure curl_slist_append returns null and leaves the old list alone, so `lines` is
        // kept until the result is known and can still be freed.
        curl_slist* longer = curl_slist_append(lines, header.c_str());
        if (!longer) {
            curl_slist_free_all(lines);
            return {0, {}, "out of memory"};
        }
        lines = longer;
    }
    std::unique_ptr<curl_slist, ListDeleter> list(lines);
    curl_easy_setopt(handle.get(), CURLOPT_HTTPHEADER, list.get());
    // libcurl keeps the pointer without copying the data, so `body` has to outlive the transfer.
    // Setting it also makes the request a POST.
    curl_easy_setopt(handle.get(), CURLOPT_POSTFIELDS, body.c_str());
    // With an explicit size the body is not measured up to its first null byte.
    curl_easy_setopt(handle.get(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    return Perform(handle.get(), url, options);
}

bool IsValidSiteHost(std::string_view host)
{
    const std::size_t colon = host.find(':');
    // Without a colon the length is npos and the name is the whole text. A second colon falls into
    // the port and fails the digit test.
    const std::string_view name = host.substr(0, colon);
    if (name.empty() || name.size() > 253 || name.front() == '-' || name.front() == '.') return false;
    for (char c : name) {
        if (!IsHostChar(c)) return false;
    }
    if (colon == std::string_view::npos) return true;
    const std::string_view port = host.substr(colon + 1);
    // Five digits at most keep the value at 99999 or below, so the sum cannot overflow before the
    // range test. "8443" grows as 8, 84, 844, 8443.
    if (port.empty() || port.size() > 5) return false;
    long value = 0;
    for (char c : port) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= 65535;
}

bool IsValidPathSegment(std::string_view segment)
{
    // "." and ".." are made of allowed characters but would be resolved as path steps, moving the
    // request to another path.
    if (segment.empty() || segment.size() > 100 || segment == "." || segment == "..") return false;
    for (char c : segment) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-') return false;
    }
    return true;
}
