/*
 * Runs a Python HTTPS server as a child process and steers it through files in a work folder. The
 * constructor writes an empty script, starts the child and waits until it reports its port and CA
 * bundle on its standard output. Reply and Reset change the replies held in memory and rewrite
 * script.json as a whole, while Requests reads back what requests.jsonl holds at that moment.
 * Closing the child's standard input is the signal to stop, so fStdin stays open for as long as
 * the server is needed.
 */
#include "HttpsTestServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <strings.h>
#include <thread>

extern char** environ;

namespace galley::test {

// Names compare without regard to case, as HTTP has them. The first match wins, and an absent
// header gives the same empty string as an empty one.
std::string RecordedRequest::Header(const std::string& name) const
{
    for (const auto& [key, value] : headers) {
        if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
    }
    return {};
}

HttpsTestServer::HttpsTestServer(const std::filesystem::path& workdir) : fDir(workdir)
{
    std::filesystem::remove_all(fDir);
    std::filesystem::create_directories(fDir);
    WriteScript();

    int in[2], out[2];
    // Close-on-exec keeps the parent's pipe ends out of the child; the dup2 copies on 0 and 1 lose
    // the flag. A child holding the write end of its own input would never see it close.
    if (pipe2(in, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        throw std::runtime_error("pipe failed");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    const std::string python = GALLEY_PYTHON3;
    const std::string script = std::string(GALLEY_SOURCE_DIR) + "/tests/support/https_test_server.py";
    const std::string dir = fDir.string();
    char* argv[] = {const_cast<char*>(python.c_str()), const_cast<char*>(script.c_str()), const_cast<char*>(dir.c_str()),
                    nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, python.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // With out[1] still open here, a child that dies early would not show as end of file below,
    // and the loop would run its full 30 seconds.
    close(in[0]);
    close(out[1]);
    if (spawned != 0) {
        close(in[1]);
        close(out[0]);
        throw std::runtime_error("cannot start " + python);
    }
    // Set before the wait, because a throwing constructor runs no destructor and the failure path
    // needs Stop() to end the child.
    fPid = pid;
    fStdin = in[1];

    // Wait for "READY <port> <ca>".
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{out[0], POLLIN, 0};
        // The 200 ms limit lets the loop check its deadline while the child is silent.
        if (poll(&p, 1, 200) <= 0) continue;
        char buffer[256];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        line.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    std::istringstream words(line);
    std::string ready, ca;
    words >> ready >> fPort >> ca;
    if (ready != "READY" || fPort <= 0) {
        Stop();
        throw std::runtime_error("the test HTTPS server did not start: " + line);
    }
    fCaBundle = ca;
}

HttpsTestServer::~HttpsTestServer() { Stop(); }

// May run twice: both handles go back to -1, so a second call skips the child.
void HttpsTestServer::Stop()
{
    if (fStdin >= 0) close(fStdin);  // the server stops when its input closes
    fStdin = -1;
    if (fPid > 0) {
        int status = 0;
        // Up to 100 tries 50 ms apart give the child about five seconds to exit before it is
        // killed and reaped.
        for (int i = 0; i < 100 && waitpid(fPid, &status, WNOHANG) == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (i == 99) {
                kill(fPid, SIGKILL);
                waitpid(fPid, &status, 0);
            }
        }
    }
    fPid = -1;
    std::error_code ec;
    // The error_code form does not throw, which matters because the destructor comes through here.
    std::filesystem::remove_all(fDir, ec);
}

void HttpsTestServer::Reply(const std::string& methodAndPath, int status, const std::string& body, double stallSeconds)
{
    nlohmann::json reply{{"status", status}, {"body", body}};
    if (stallSeconds > 0) reply["stall"] = stallSeconds;
    // A second reply for the same method and path replaces the first.
    for (auto& entry : fScript) {
        if (entry.first == methodAndPath) {
            entry.second = reply.dump();
            WriteScript();
            return;
        }
    }
    fScript.emplace_back(methodAndPath, reply.dump());
    WriteScript();
}

void HttpsTestServer::Reset()
{
    fScript.clear();
    WriteScript();
    std::filesystem::remove(fDir / "requests.jsonl");
}

void HttpsTestServer::WriteScript() const
{
    nlohmann::json script = nlohmann::json::object();
    // Replies are kept as text, so they are parsed again to nest as objects and not as quoted
    // strings.
    for (const auto& [key, reply] : fScript) script[key] = nlohmann::json::parse(reply);
    const auto temporary = fDir / "script.json.new";
    {
        std::ofstream out(temporary);
        out << script.dump();
    }
    // The inner block has closed and flushed the stream by now. Renaming within one folder swaps
    // the file in one step, so a reader meets the old script or the new one, never half of one.
    std::filesystem::rename(temporary, fDir / "script.json");
}

std::vector<RecordedRequest> HttpsTestServer::Requests() const
{
    std::vector<RecordedRequest> requests;
    // Before the first request, or after Reset(), the file is missing and the list comes back
    // empty.
    std::ifstream in(fDir / "requests.jsonl");
    std::string line;
    while (std::getline(in, line)) {
        const auto record = nlohmann::json::parse(line);
        RecordedRequest request{record.at("method"), record.at("path"), record.at("body"), {}};
        for (const auto& header : record.at("headers")) request.headers.emplace_back(header.at(0), header.at(1));
        requests.push_back(std::move(request));
    }
    return requests;
}

int UnusedLocalPort()
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // The port is left at zero, so bind picks a free one and getsockname tells which.
    if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        if (s >= 0) close(s);
        throw std::runtime_error("no free local port");
    }
    close(s);  // nothing listens there now
    return ntohs(address.sin_port);
}

}  // namespace galley::test
