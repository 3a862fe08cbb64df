#pragma once
// HTTP(S) requests on libcurl's multi interface, driven from the main thread: poll() once a
// displayed frame moves every transfer on without blocking and runs the answers' callbacks there.
//
// TLS certificates and host names are always verified. Plain http is refused unless the host is a
// loopback address (127.0.0.0/8, ::1, localhost), so a development server needs no certificate
// and nothing else can be reached in the clear. Redirects are not followed. Answers larger than
// the request's limit fail. Headers and bodies are never logged.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/lifetime.h"

namespace zb::net {

struct Request {
    std::string method = "GET";
    std::string url;
    std::vector<std::string> headers;  // "Name: value"
    std::string body;
    double timeout = 15.0;             // seconds for the whole transfer
    size_t max_answer = 1u << 20;      // bytes of the answer body
};

struct Response {
    bool transport_ok = false;  // an HTTP answer came back (whatever its status)
    long status = 0;            // 0 when none came
    std::string body;
    std::string error;          // "" when transport_ok; else what failed, for developers
};

// Whether a request may go to this address: https anywhere, http only to a loopback host.
bool url_allowed(const std::string& url, std::string* why = nullptr);

class Http {
public:
    using Done = std::function<void(const Response&)>;

    Http();
    ~Http();
    Http(const Http&) = delete;
    Http& operator=(const Http&) = delete;

    // Starts a request. False (and `done` never called) when it can't start: an address that is
    // refused or malformed, or libcurl unable to take it. Otherwise `done` runs once, from a later
    // poll(), unless the owner is gone by then.
    bool send(Request req, Done done, LifeHandle owner = {});
    // Moves every transfer on and runs the callbacks of those that ended. Never blocks.
    void poll();
    // Drops every transfer under way without calling back.
    void cancel_all();
    // Closes the connections kept open for reuse (none is closed while a transfer runs on it):
    // after the application comes back from the background, or before a server is stopped.
    void close_idle();
    size_t in_flight() const;
    // Requests started since this object was made (tests count them).
    uint64_t started() const { return started_; }

    // The one the game's frame loop polls.
    static Http& main();

    struct Transfer;  // one request under way (opaque)

private:
    void* multi_ = nullptr;
    std::vector<std::unique_ptr<Transfer>> transfers_;
    uint64_t started_ = 0;
};

}  // namespace zb::net
