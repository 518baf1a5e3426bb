#pragma once
// Runs tests/support/https_test_server.py for a test: an HTTPS server on 127.0.0.1 with a CA made for it,
// scripted replies and a record of every request it received. The server stops when this object goes.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace galley::test {

struct RecordedRequest {
    std::string method, path, body;
    std::vector<std::pair<std::string, std::string>> headers;  // in the order received

    // The value of the first header of that name (case-insensitive); empty when there is none.
    std::string Header(const std::string& name) const;
};

class HttpsTestServer {
public:
    // Starts the server in `workdir`, a folder made afresh and removed when the server stops. Throws when the
    // server does not come up.
    explicit HttpsTestServer(const std::filesystem::path& workdir);
    ~HttpsTestServer();
    HttpsTestServer(const HttpsTestServer&) = delete;
    HttpsTestServer& operator=(const HttpsTestServer&) = delete;

    // "127.0.0.1:PORT"
    std::string Host() const { return "127.0.0.1:" + std::to_string(fPort); }
    const std::filesystem::path& CaBundle() const { return fCaBundle; }

    // The reply to "METHOD /path" from now on; a stall > 0 reads the request and then answers nothing.
    void Reply(const std::string& methodAndPath, int status, const std::string& body, double stallSeconds = 0);
    // Forgets every scripted reply and recorded request.
    void Reset();
    std::vector<RecordedRequest> Requests() const;

private:
    void WriteScript() const;
    void Stop();

    std::filesystem::path fDir;
    std::filesystem::path fCaBundle;
    int fPort = 0;
    int fPid = -1;
    int fStdin = -1;
    std::vector<std::pair<std::string, std::string>> fScript;  // key -> JSON reply
};

// A port on 127.0.0.1 on which nothing listens (a connection to it is refused).
int UnusedLocalPort();

}  // namespace galley::test
