// A small blocking HTTP/1.1 client over one TCP connection, for the tests and benchmarks that talk
// to zarbad-server on loopback. It has the call shape of cpp-httplib's client (Get, Post, Patch,
// Delete with headers, a result that is false when no answer came), which the tests were first
// written against; `httplib::Client` below names it. It builds with any standard library.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <string>

namespace testsupport::http {

// Requests go out as one text over a non-blocking IPv4 socket, and poll supplies the waiting,
// which makes each call block up to its time-outs. Every verb ends in send, which opens a
// connection if none is held, writes the request and has read_answer parse the reply out of a
// buffer that fill tops up. The descriptor and that buffer belong together: stop drops both, so
// bytes of an old connection are never taken for the next answer. Header names compare without
// regard to case, so "content-length" is found as "Content-Length".
struct CaseLess {
    bool operator()(const std::string& a, const std::string& b) const {
        return ::strcasecmp(a.c_str(), b.c_str()) < 0;
    }
};
using Headers = std::multimap<std::string, std::string, CaseLess>;

struct Response {
    int status = -1;
    std::string body;
    Headers headers;
    bool has_header(const std::string& name) const { return headers.count(name) > 0; }
    // An absent header and an empty one both give an empty string; has_header tells them apart.
    std::string get_header_value(const std::string& name) const {
        auto it = headers.find(name);
        return it == headers.end() ? std::string() : it->second;
    }
};

// An answer, or none (the connection failed or timed out): test it like a pointer.
class Result {
public:
    Result() = default;
    explicit Result(Response r) : res_(std::make_unique<Response>(std::move(r))) {}
    explicit operator bool() const { return res_ != nullptr; }
    // Valid only after the bool test: an empty result holds a null pointer.
    const Response& operator*() const { return *res_; }
    const Response* operator->() const { return res_.get(); }

private:
    std::unique_ptr<Response> res_;
};

class Client {
public:
    Client(std::string host, int port) : host_(std::move(host)), port_(port) {}
    ~Client() { stop(); }
    // A copy would hold the same descriptor, and both destructors would close it.
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    void set_connection_timeout(time_t sec, time_t usec = 0) { connect_ms_ = ms(sec, usec); }
    void set_read_timeout(time_t sec, time_t usec = 0) { read_ms_ = ms(sec, usec); }
    void set_write_timeout(time_t sec, time_t usec = 0) { write_ms_ = ms(sec, usec); }
    // Off by default: each request on a connection of its own, asked to close after the answer.
    void set_keep_alive(bool on) { keep_alive_ = on; }
    // Read when a connection is opened, so a change does not touch one already held.
    void set_tcp_nodelay(bool on) { nodelay_ = on; }

    Result Get(const std::string& path, const Headers& h = {}) { return send("GET", path, h, "", ""); }
    Result Delete(const std::string& path, const Headers& h = {}) { return send("DELETE", path, h, "", ""); }
    Result Post(const std::string& path, const std::string& body, const std::string& type) {
        return send("POST", path, {}, body, type);
    }
    Result Post(const std::string& path, const Headers& h, const std::string& body, const std::string& type) {
        return send("POST", path, h, body, type);
    }
    Result Patch(const std::string& path, const std::string& body, const std::string& type) {
        return send("PATCH", path, {}, body, type);
    }
    Result Patch(const std::string& path, const Headers& h, const std::string& body, const std::string& type) {
        return send("PATCH", path, h, body, type);
    }

    // Any request; a kept-alive connection the server closed meanwhile is opened again once.
    Result send(const std::string& method, const std::string& path, const Headers& h, const std::string& body,
                const std::string& type) {
        std::string req = method + " " + path + " HTTP/1.1\r\nHost: " + host_ + ":" + std::to_string(port_) + "\r\n";
        for (const auto& [k, v] : h) req += k + ": " + v + "\r\n";
        // POST and PATCH state their length even when the body is empty, as "Content-Length: 0";
        // the other methods send it only with a body.
        if (!body.empty() || method == "POST" || method == "PATCH") {
            if (!type.empty()) req += "Content-Type: " + type + "\r\n";
            req += "Content-Length: " + std::to_string(body.size()) + "\r\n";
        }
        if (!keep_alive_) req += "Connection: close\r\n";
        req += "\r\n";
        req += body;
        // The second round is only for a kept connection that failed before any byte of an answer
        // came. stop has then set fd_ to -1, so that round opens a new connection, counts as not
        // reused and is the last. A failure on a new connection, or after part of an answer, ends
        // at once with an empty result.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const bool reused = fd_ >= 0;
            if (!reused && !open()) return Result();
            bool got_any = false;
            Response res;
            if (write_all(req) && read_answer(&res, &got_any)) {
                const std::string conn = res.get_header_value("Connection");
                if (!keep_alive_ || ::strcasecmp(conn.c_str(), "close") == 0) stop();
                return Result(std::move(res));
            }
            stop();
            if (!reused || got_any) break;
        }
        return Result();
    }

    bool is_socket_open() const { return fd_ >= 0; }
    int socket() const { return fd_; }
    void stop() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        buf_.clear();
    }

private:
    // The rest below a millisecond is dropped: 1 s and 500000 µs give 1500, but 0 s and 999 µs
    // give 0, a poll that does not wait.
    static int ms(time_t sec, time_t usec) { return static_cast<int>(sec * 1000 + usec / 1000); }

    bool open() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0) return false;
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(static_cast<uint16_t>(port_));
        // inet_pton takes only dotted IPv4 addresses and looks up no names, hence the special case
        // for "localhost".
        if (::inet_pton(AF_INET, host_ == "localhost" ? "127.0.0.1" : host_.c_str(), &sa.sin_addr) != 1) {
            stop();
            return false;
        }
        // Set before connect, so that connecting too is bounded by a time-out through poll.
        const int flags = ::fcntl(fd_, F_GETFL);
        ::fcntl(fd_, F_SETFL, flags | O_NONBLOCK);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
            if (errno != EINPROGRESS || !wait(POLLOUT, connect_ms_)) {
                stop();
                return false;
            }
            // A writable socket only means the attempt is over; SO_ERROR tells whether it
            // succeeded or, for instance, was refused.
            int err = 0;
            socklen_t len = sizeof err;
            if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) {
                stop();
                return false;
            }
        }
        const int one = 1;
        if (nodelay_) ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        return true;
    }

    // True means poll reported something, which may be an error or a hang-up; the socket call that
    // follows finds out which. A signal restarts the wait with the full time-out.
    bool wait(short what, int timeout_ms) {
        pollfd p{fd_, what, 0};
        for (;;) {
            const int r = ::poll(&p, 1, timeout_ms);
            if (r > 0) return true;
            if (r == 0) return false;
            if (errno != EINTR) return false;
        }
    }

    bool write_all(const std::string& data) {
        size_t off = 0;
        while (off < data.size()) {
            // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise
            // SIGPIPE could end the test process. A call may take only part of the data, so off
            // moves on by what was accepted.
            const ssize_t n = ::send(fd_, data.data() + off, data.size() - off, MSG_NOSIGNAL);
            if (n > 0) {
                off += static_cast<size_t>(n);
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                if (!wait(POLLOUT, write_ms_)) return false;
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                return false;
            }
        }
        return true;
    }

    // More bytes into buf_; false on a close, an error or the read time-out.
    bool fill(bool* got_any) {
        char tmp[16384];
        for (;;) {
            const ssize_t n = ::recv(fd_, tmp, sizeof tmp, 0);
            if (n > 0) {
                buf_.append(tmp, static_cast<size_t>(n));
                *got_any = true;
                return true;
            }
            if (n == 0) return false;
            if (errno == EINTR) continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
            // The time-out covers one wait for more bytes, not the whole answer: a slow but steady
            // reply can take longer in total.
            if (!wait(POLLIN, read_ms_)) return false;
        }
    }

    bool read_answer(Response* res, bool* got_any) {
        for (;;) {
            size_t end;
            // Searched again after each read, because the blank line may arrive split over two of
            // them.
            while ((end = buf_.find("\r\n\r\n")) == std::string::npos)
                if (!fill(got_any)) return false;
            const std::string head = buf_.substr(0, end);
            // Drops the head and the four bytes of the blank line; what stays in buf_ is the start
            // of the body.
            buf_.erase(0, end + 4);
            // The shortest accepted head is like "HTTP/1.1 200", 12 characters, with the status
            // starting at offset 9.
            if (head.size() < 12 || head.compare(0, 5, "HTTP/") != 0) return false;
            res->status = std::atoi(head.c_str() + 9);
            res->headers.clear();
            size_t pos = head.find("\r\n");
            // pos stands on the line break before the next header. In "HTTP/1.1 200 OK\r\nA: b" it
            // is 15, the line starts at 17, and as no further break follows, e is npos and ends
            // the loop after "A: b".
            while (pos != std::string::npos && pos + 2 < head.size()) {
                size_t e = head.find("\r\n", pos + 2);
                const std::string line = head.substr(pos + 2, e == std::string::npos ? std::string::npos : e - pos - 2);
                const size_t colon = line.find(':');
                if (colon != std::string::npos) {
                    size_t v = colon + 1;
                    while (v < line.size() && line[v] == ' ') ++v;
                    res->headers.emplace(line.substr(0, colon), line.substr(v));
                }
                pos = e;
            }
            if (res->status >= 100 && res->status < 200) continue;  // 100 Continue: the answer follows
            // With a length, exactly that many bytes are taken and the connection can serve
            // another request. Without one, the body is whatever arrives until fill gives up.
            if (res->has_header("Content-Length")) {
                const size_t n = static_cast<size_t>(std::strtoull(res->get_header_value("Content-Length").c_str(), nullptr, 10));
                while (buf_.size() < n)
                    if (!fill(got_any)) return false;
                res->body = buf_.substr(0, n);
                buf_.erase(0, n);
            } else {
                while (fill(got_any)) {
                }
                res->body.swap(buf_);
                buf_.clear();
                // Must follow the swap, since stop clears buf_. With no stated length nothing
                // marks where a next answer would begin, so the connection is not kept.
                stop();
            }
            return true;
        }
    }

    std::string host_;
    int port_;
    // -1 means no connection; send relies on this to tell a reused one from a new one.
    int fd_ = -1;
    std::string buf_;
    int connect_ms_ = 5000, read_ms_ = 10000, write_ms_ = 10000;
    bool keep_alive_ = false, nodelay_ = true;
};

}  // namespace testsupport::http

namespace httplib = testsupport::http;
