/*
 * Serves HTTP/1.x over non-blocking sockets with two groups of threads. Each Loop thread owns an
 * epoll set and the connections it accepted: it reads bytes, cuts them into requests and gives
 * each whole request to the workers as a Task. Workers run the routes on fibers, so a route that
 * waits at a Gate frees its thread. The answer is sent straight from the worker, or posted back to
 * the loop when that cannot be finished there. While a route has a connection its state is
 * Handling and the loop leaves it alone. The calls go bind, start, then wait, which returns after
 * stop.
 */
#include "server/http_server.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace zb::server {

namespace {

using Clock = HttpServer::Clock;

constexpr uint64_t LISTENER = 0, WAKE = 1;  // epoll tags; connections count from 2
constexpr int SWEEP_MS = 100;                // how often the deadlines are looked at
constexpr size_t READ_CHUNK = 64 * 1024;
constexpr size_t MAX_HEADERS = 100;
constexpr size_t MAX_CHUNK_LINE = 1024;

double ms_between(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Whether a byte may stand in a method or header name. OR-ing 0x20 folds upper case onto lower
// ('A' 0x41 becomes 0x61), and strchr also finds the terminating zero of its list, so a zero byte
// is ruled out separately.
bool tchar(unsigned char c) {
    if (c >= '0' && c <= '9') return true;
    if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') return true;
    return std::strchr("!#$%&'*+-.^_`|~", c) != nullptr && c != 0;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Looks for a token in a comma-separated header value, without regard to case. For "foo, Close"
// the pieces are "foo" and "Close" after trimming, so "close" is found. A last piece that ends the
// string sets start to size + 1, which ends the loop.
bool has_token(std::string_view list, std::string_view token) {
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string_view::npos) end = list.size();
        if (same_name(trim(list.substr(start, end - start)), token)) return true;
        start = end + 1;
    }
    return false;
}

// Codes without a line of their own get the phrase of their class: 204 gives "OK", 422 gives "Bad
// Request", 502 gives "Internal Server Error".
const char* reason(int status) {
    switch (status) {
        case 100: return "Continue";
        case 200: return "OK";
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 408: return "Request Timeout";
        case 409: return "Conflict";
        case 413: return "Payload Too Large";
        case 414: return "URI Too Long";
        case 417: return "Expectation Failed";
        case 429: return "Too Many Requests";
        case 431: return "Request Header Fields Too Large";
        case 500: return "Internal Server Error";
        case 501: return "Not Implemented";
        case 503: return "Service Unavailable";
        case 505: return "HTTP Version Not Supported";
        default: return status < 400 ? "OK" : status < 500 ? "Bad Request" : "Internal Server Error";
    }
}

// What the head of a request says beyond the Request itself.
struct Head {
    // The default of HTTP/1.1; parse_head turns it off for HTTP/1.0 before it looks at a
    // Connection header.
    bool keep_alive = true;
    bool http10 = false;
    bool chunked = false;
    bool expect_continue = false;
    size_t content_length = 0;
};

// Reads the request line and headers (the bytes before the empty line). 0, or the status of the
// refusal.
int parse_head(std::string_view head, const HttpLimits& lim, Request& req, Head& h) {
    // The caller passes the head with the line end of its last header but without the empty line.
    // Method, path and params are stored before the headers are looked at, so a refusal over a
    // header is logged with them, while one over the request line is logged without.
    const size_t line_end = head.find("\r\n");
    const std::string_view line = head.substr(0, line_end);
    const size_t sp1 = line.find(' ');
    const size_t sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
    // Exactly two spaces, the first not at the start: "GET /a HTTP/1.1" passes, "GET /a b
    // HTTP/1.1" and "GET /a" do not.
    if (sp1 == 0 || sp2 == std::string_view::npos || line.find(' ', sp2 + 1) != std::string_view::npos) return 400;
    const std::string_view method = line.substr(0, sp1), target = line.substr(sp1 + 1, sp2 - sp1 - 1),
                           version = line.substr(sp2 + 1);
    for (unsigned char c : method)
        if (!tchar(c)) return 400;
    if (target.size() > lim.max_target) return 414;
    if (target.empty() || target.front() != '/') return 400;
    for (unsigned char c : target)
        if (c <= 0x20 || c == 0x7f) return 400;
    if (version == "HTTP/1.0") {
        h.http10 = true;
        h.keep_alive = false;
    } else if (version != "HTTP/1.1") {
        // A well-formed but unsupported protocol such as "HTTP/2.0" gets 505; something that does
        // not begin with "HTTP/" is not a request line at all and gets 400.
        return version.rfind("HTTP/", 0) == 0 ? 505 : 400;
    }
    req.method = std::string(method);
    const size_t q = target.find('?');
    // The split at '?' comes before decoding, so an encoded %3F stays part of the path instead of
    // starting the query. A '+' is kept in the path.
    req.path = url_decode(target.substr(0, q), false);
    if (q != std::string_view::npos) req.params = parse_query(target.substr(q + 1));

    bool have_length = false, have_te = false;
    size_t pos = line_end == std::string_view::npos ? head.size() : line_end + 2;
    while (pos < head.size()) {
        size_t end = head.find("\r\n", pos);
        if (end == std::string_view::npos) end = head.size();
        const std::string_view hl = head.substr(pos, end - pos);
        pos = end + 2;
        if (hl.empty()) continue;
        if (hl.front() == ' ' || hl.front() == '\t') return 400;  // folded lines are not taken
        const size_t colon = hl.find(':');
        // A line without a colon, or with nothing before it, is refused. A space between name and
        // colon fails the tchar test below, as only the value is trimmed.
        if (colon == std::string_view::npos || colon == 0) return 400;
        const std::string_view name = hl.substr(0, colon);
        for (unsigned char c : name)
            if (!tchar(c)) return 400;
        const std::string_view value = trim(hl.substr(colon + 1));
        for (unsigned char c : value)
            if ((c < 0x20 && c != '\t') || c == 0x7f) return 400;
        if (req.headers.size() >= MAX_HEADERS) return 431;
        req.headers.emplace_back(std::string(name), std::string(value));
        if (same_name(name, "Content-Length")) {
            // At most 18 digits, so the sum below stays under 10^18 and cannot overflow a 64-bit
            // size_t. Whether the length is acceptable is decided later, in parse, against
            // max_body.
            if (value.empty() || value.size() > 18) return value.size() > 18 ? 413 : 400;
            size_t n = 0;
            for (char c : value) {
                if (c < '0' || c > '9') return 400;
                n = n * 10 + static_cast<size_t>(c - '0');
            }
            // Two lengths that differ are how requests are smuggled past a proxy.
            if (have_length && n != h.content_length) return 400;
            have_length = true;
            h.content_length = n;
        } else if (same_name(name, "Transfer-Encoding")) {
            // Chunked is the one coding taken, and only once: a second Transfer-Encoding header,
            // or a list such as "gzip, chunked", gets 501.
            if (have_te || !same_name(value, "chunked")) return 501;
            have_te = true;
            h.chunked = true;
        } else if (same_name(name, "Connection")) {
            // Within one header "close" wins over "keep-alive"; with several Connection headers
            // the last one that names either decides.
            if (has_token(value, "close")) h.keep_alive = false;
            else if (has_token(value, "keep-alive")) h.keep_alive = true;
        } else if (same_name(name, "Expect")) {
            if (!same_name(value, "100-continue")) return 417;
            h.expect_continue = true;
        }
    }
    // The two headers give different ends for the body. This is checked after the loop because
    // they may come in either order.
    if (have_length && have_te) return 400;
    return 0;
}

}  // namespace

// ---------------------------------------------------------------- one connection

struct HttpServer::Conn {
    // Reading until a whole request is in, Handling while a route has it, Writing while the loop
    // sends the answer, then back to Reading, or to Draining when the connection is to close. An
    // answer sent whole by the worker goes from Handling straight to Reading.
    enum class State { Reading, Handling, Writing, Draining };
    uint64_t id = 0;
    int fd = -1;
    std::string addr;
    bool counted = false;  // holds one of its address's places
    // While Handling, the connection is its route's: the loop has it out of its epoll set
    // and touches nothing of it; the route hands it back by setting the state.
    std::atomic<State> state{State::Reading};
    // Bytes received and not yet used up. It may run past the current request into the next one,
    // and nothing is cut from its front between the end of the head and complete(), so the offsets
    // below stay valid.
    std::string in;
    // Bytes to send, of which the first out_off have gone. An interim 100 Continue may still be
    // waiting here when the final answer is appended, which keeps the two in order.
    std::string out;
    size_t out_off = 0;
    bool close_after = false;
    uint32_t events = 0;  // what epoll is asked for now
    bool registered = false;  // in the loop's epoll set
    bool served = false;  // has had an answer already (idle rather than new)
    // Start points of the deadlines that sweep checks; which one counts depends on the state, and
    // in Reading also on have_start and served.
    Clock::time_point accepted, started, idle_since, write_since, drain_since;
    bool have_start = false;  // a byte of the current request has come
    // the request being read
    size_t scanned = 0;  // how far the end of the head was looked for
    bool head_done = false;
    size_t body_at = 0;  // where the body begins in `in`
    size_t chunk_at = 0;  // a chunked body: where its next size line begins
    Request req;
    Head head;
};

// One epoll thread and its connections. The map and the epoll loop belong to that thread; other
// threads reach in through post, notify and the outstanding counter, and answer() uses the epoll
// set directly to put a connection back.
struct HttpServer::Loop {
    HttpServer& s;
    int ep = -1;
    int wake = -1;
    std::thread th;
    // Owned by pointer, so a Conn keeps its address when the map grows; a Task carries that
    // address to a worker.
    std::unordered_map<uint64_t, std::unique_ptr<Conn>> conns;
    uint64_t next_id = 0;
    size_t index = 0;
    // Raised in complete() before the task is submitted. Lowered once per request: by take_done
    // for a posted answer, or by answer() when the worker handed the connection back itself.
    std::atomic<size_t> outstanding{0};  // requests handed to the routes and not yet back
    bool accepting = false;
    bool stopped = false;
    Clock::time_point accept_paused_until{};

    struct Done {
        uint64_t conn;
        std::string bytes;
        bool keep_alive;
    };
    std::mutex done_mu;
    std::vector<Done> done;

    Loop(HttpServer& server, size_t i) : s(server), index(i) {}
    // Closes what is still open, also after an open() that got only part of the way. The wake and
    // epoll descriptors must outlive the workers that post, so wait() joins those first.
    ~Loop() {
        for (auto& [id, c] : conns) ::close(c->fd);
        if (wake >= 0) ::close(wake);
        if (ep >= 0) ::close(ep);
    }

    bool open() {
        ep = ::epoll_create1(EPOLL_CLOEXEC);
        wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (ep < 0 || wake < 0) return false;
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.u64 = WAKE;
        if (::epoll_ctl(ep, EPOLL_CTL_ADD, wake, &ev) != 0) return false;
        return listen(true);
    }

    // Adds the shared listening socket to this loop's set or takes it out; asking for the present
    // state does nothing. EPOLLEXCLUSIVE keeps one new connection from waking all the loops, and
    // it is allowed only with EPOLL_CTL_ADD, hence add and delete rather than modify.
    bool listen(bool on) {
        if (on == accepting) return true;
        epoll_event ev{};
        ev.events = EPOLLIN | EPOLLEXCLUSIVE;
        ev.data.u64 = LISTENER;
        const int r = on ? ::epoll_ctl(ep, EPOLL_CTL_ADD, s.listen_fd_, &ev) : ::epoll_ctl(ep, EPOLL_CTL_DEL, s.listen_fd_, nullptr);
        if (r == 0) accepting = on;
        return r == 0;
    }

    void notify() {
        // An eventfd adds up what is written, so several notifies before the loop wakes are
        // cleared by a single read.
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(wake, &one, sizeof one);
    }

    // An answer from a route. The loop is woken only by the first of a batch: it takes
    // everything waiting when it wakes.
    void post(Done d) {
        bool first;
        {
            std::lock_guard<std::mutex> lk(done_mu);
            // Empty means the loop has already swapped out the last batch, or there was none, so
            // no wake-up is pending for this entry. Testing and pushing under one lock makes sure
            // that exactly the first poster sees it empty.
            first = done.empty();
            done.push_back(std::move(d));
        }
        if (first) notify();
    }

    // Sets what epoll reports for the connection and skips the system call when nothing changes.
    // After complete() took the connection out of the set, registered is false and this adds it
    // again.
    void watch(Conn& c, uint32_t events) {
        if (c.registered && c.events == events) return;
        epoll_event ev{};
        ev.events = events;
        ev.data.u64 = c.id;
        if (::epoll_ctl(ep, c.registered ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, c.fd, &ev) == 0) c.registered = true;
        c.events = events;
    }

    // Ends a connection and gives back its place in the totals. The Conn is destroyed here, so a
    // caller holding a reference must not touch it afterwards; that is what the false results of
    // read_in, flush and parse are for. An unknown id is ignored.
    void close_conn(uint64_t id) {
        auto it = conns.find(id);
        if (it == conns.end()) return;
        Conn& c = *it->second;
        if (c.registered) ::epoll_ctl(ep, EPOLL_CTL_DEL, c.fd, nullptr);
        ::close(c.fd);
        // A connection refused at accept holds no place for its address, so there is none to
        // return.
        if (c.counted) s.drop_address(c.addr);
        s.connections_.fetch_sub(1);
        conns.erase(it);
    }

    void run() {
        pthread_setname_np(pthread_self(), "zb-http");
        epoll_event evs[256];
        Clock::time_point last_sweep = Clock::now();
        for (;;) {
            // The timeout makes the loop turn at least about every 100 ms without traffic, which
            // is what lets it notice deadlines and the stop flag.
            const int n = ::epoll_wait(ep, evs, 256, SWEEP_MS);
            if (n < 0 && errno != EINTR) break;
            for (int i = 0; i < n; ++i) {
                // Events carry ids, not descriptors or pointers. An earlier event of the same
                // batch may have closed a connection and its descriptor number may be in use
                // again; the old id then simply finds nothing in the map.
                const uint64_t tag = evs[i].data.u64;
                if (tag == LISTENER) {
                    accept_all();
                } else if (tag == WAKE) {
                    uint64_t v;
                    // The counter is cleared before the answers are taken. The other way round, an
                    // answer posted between the two would have its wake-up erased and would lie in
                    // the list until some later post found it not empty and woke nobody.
                    [[maybe_unused]] const ssize_t r = ::read(wake, &v, sizeof v);
                    take_done();
                } else {
                    on_event(tag, evs[i].events);
                }
            }
            const Clock::time_point now = Clock::now();
            if (s.stopping_ && !stopped) begin_stop();
            if (ms_between(last_sweep, now) >= SWEEP_MS) {
                last_sweep = now;
                sweep(now);
            }
            // After a stop the thread stays until each connection is closed and each request
            // handed out has come back.
            if (stopped && conns.empty() && outstanding == 0) break;
        }
    }

    // Runs once per loop. Connections between requests close at once; those in the middle of one
    // finish it and close after the answer.
    void begin_stop() {
        stopped = true;
        listen(false);
        // Collected first, because close_conn erases from the map being walked.
        std::vector<uint64_t> idle;
        for (auto& [id, c] : conns) {
            if (c->state == Conn::State::Handling) continue;  // its answer closes it (take_done)
            if (c->state == Conn::State::Reading && !c->have_start) idle.push_back(id);
            else c->close_after = true;
        }
        for (uint64_t id : idle) close_conn(id);
    }

    // Accepts until the socket has nothing more, which for this non-blocking listener ends in the
    // plain return below. A connection that went away while queued is skipped.
    void accept_all() {
        for (;;) {
            sockaddr_storage sa{};
            socklen_t len = sizeof sa;
            const int fd = ::accept4(s.listen_fd_, reinterpret_cast<sockaddr*>(&sa), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EINTR || errno == ECONNABORTED) continue;
                if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                    // Out of descriptors: leave the backlog waiting rather than spin on it.
                    listen(false);
                    // sweep turns accepting on again once this time has passed.
                    accept_paused_until = Clock::now() + std::chrono::milliseconds(SWEEP_MS);
                }
                return;
            }
            // Answers are sent whole, so there is nothing to gain from the kernel holding back a
            // small last packet.
            const int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            char host[INET6_ADDRSTRLEN] = "";
            if (sa.ss_family == AF_INET)
                ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&sa)->sin_addr, host, sizeof host);
            else if (sa.ss_family == AF_INET6)
                ::inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&sa)->sin6_addr, host, sizeof host);
            auto c = std::make_unique<Conn>();
            // Loop 0 numbers its connections 10, 18, 26 and loop 1 has 11, 19, 27; the smallest
            // possible id is 10, clear of the tags 0 and 1.
            c->id = (++next_id) * 8 + index + 2;  // unique across loops, never a tag above
            c->fd = fd;
            c->addr = host;
            c->accepted = c->idle_since = Clock::now();
            epoll_event ev{};
            ev.events = EPOLLIN;
            ev.data.u64 = c->id;
            if (::epoll_ctl(ep, EPOLL_CTL_ADD, fd, &ev) != 0) {
                ::close(fd);
                continue;
            }
            c->events = EPOLLIN;
            c->registered = true;
            Conn& ref = *c;
            conns.emplace(c->id, std::move(c));
            // fetch_add returns the value before, hence the + 1: with a limit of 1000 the 1001st
            // connection sees 1001 and is refused. It is counted all the same, as close_conn will
            // subtract it.
            const int total = s.connections_.fetch_add(1) + 1;
            if (total > s.max_connections_) {
                // The refused connection is already in the map, since its answer has to be written
                // and drained like any other. refuse may also close it at once, so ref is not used
                // after it.
                refuse(ref, 503);
            } else if (!s.take_address(ref.addr)) {
                refuse(ref, 429);
            } else {
                ref.counted = true;
            }
        }
    }

    // Acts on one connection's events. Sending comes first, because finishing an answer can move
    // the connection back to Reading or, with a next request already buffered, on to Handling; the
    // state is therefore looked at again before reading.
    void on_event(uint64_t id, uint32_t events) {
        auto it = conns.find(id);
        if (it == conns.end()) return;
        Conn& c = *it->second;
        // A route handing a connection back puts it in the set a moment before it says so.
        if (c.state == Conn::State::Handling) return;
        if (events & EPOLLERR) return close_conn(id);
        if ((events & EPOLLOUT) && !c.out.empty()) {
            if (!flush(c)) return;
        }
        if (events & (EPOLLIN | EPOLLHUP | EPOLLRDHUP)) {
            if (c.state == Conn::State::Draining) return drain(c);
            if (c.state != Conn::State::Reading) {
                if (events & EPOLLHUP) close_conn(id);
                return;
            }
            bool eof = false;
            if (!read_in(c, &eof)) return;
            if (!parse(c)) return;
            // The client will send no more, so an unfinished request cannot be completed. If the
            // last bytes did complete one, the state has moved on and the answer is still sent.
            if (eof && c.state == Conn::State::Reading) return close_conn(id);
        }
    }

    // Reads what the socket holds; false when the connection was closed.
    bool read_in(Conn& c, bool* eof) {
        char buf[READ_CHUNK];
        // Bounds what one connection can buffer. A chunked body's size lines stay in `in` along
        // with its data until the request is complete, so more than max_body is allowed for. The
        // last read may go past the cap by less than one READ_CHUNK.
        const size_t cap = s.limits_.max_head + 2 * s.limits_.max_body + READ_CHUNK;
        while (c.in.size() < cap) {
            const ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
            if (n > 0) {
                // The first byte starts the clock for both the head and the whole request.
                if (!c.have_start) {
                    c.have_start = true;
                    c.started = Clock::now();
                }
                c.in.append(buf, static_cast<size_t>(n));
                continue;
            }
            if (n == 0) {
                *eof = true;
                return true;
            }
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
            close_conn(c.id);
            return false;
        }
        return true;
    }

    // Throws away what the client still sends after the final answer, until it closes its end.
    // sweep ends the wait after drain_ms.
    void drain(Conn& c) {
        char buf[READ_CHUNK];
        for (;;) {
            const ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
            if (n > 0) continue;
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
            return close_conn(c.id);  // the client's end is closed, or broken
        }
    }

    // Works on the bytes read: a whole request goes to a route. False when the connection
    // was closed.
    bool parse(Conn& c) {
        // Called again after each read, it picks up where it left off: scanned for the search of
        // the head, head_done once that is parsed, chunk_at for the next chunk. True also means
        // that more bytes are needed.
        if (c.state != Conn::State::Reading || c.in.empty()) return true;
        const HttpLimits& lim = s.limits_;
        if (!c.head_done) {
            // Empty lines before a request line are allowed (and ignored).
            size_t lead = 0;
            while (lead + 1 < c.in.size() && c.in[lead] == '\r' && c.in[lead + 1] == '\n') lead += 2;
            if (lead > 0) {
                c.in.erase(0, lead);
                c.scanned = 0;
                if (c.in.empty()) return true;
            }
            // The empty line may be split between reads. If 100 bytes were searched and ended in
            // "\r\n\r", the search resumes at 97 and finds the mark when the "\n" comes.
            const size_t from = c.scanned >= 3 ? c.scanned - 3 : 0;
            const size_t end = c.in.find("\r\n\r\n", from);
            if (end == std::string::npos) {
                c.scanned = c.in.size();
                // Without a single line end, it is the request line that is too long (414);
                // otherwise the headers are (431).
                if (c.in.size() > lim.max_head) return refuse(c, c.in.find("\r\n") == std::string::npos ? 414 : 431);
                return true;
            }
            if (end + 4 > lim.max_head) return refuse(c, 431);
            c.req = Request{};
            c.head = Head{};
            // The + 2 keeps the line end of the last header and leaves the empty line out.
            const int bad = parse_head(std::string_view(c.in).substr(0, end + 2), lim, c.req, c.head);
            c.req.remote_addr = c.addr;
            if (bad != 0) return refuse(c, bad);
            c.head_done = true;
            c.body_at = c.chunk_at = end + 4;
            // A declared length is refused before the body is read. A chunked body has no total in
            // advance and is checked chunk by chunk.
            if (!c.head.chunked && c.head.content_length > lim.max_body) return refuse(c, 413);
            const bool body_pending = c.head.chunked || c.in.size() < c.body_at + c.head.content_length;
            if (c.head.expect_continue && body_pending && !c.head.http10) {
                // Sent while still Reading, so flush does not take it for the final answer. If the
                // socket is full, the rest waits in out while reading goes on.
                c.out += "HTTP/1.1 100 Continue\r\n\r\n";
                if (!flush(c)) return false;
            }
        }
        if (c.head.chunked) {
            for (;;) {
                const size_t eol = c.in.find("\r\n", c.chunk_at);
                if (eol == std::string::npos) {
                    if (c.in.size() - c.chunk_at > MAX_CHUNK_LINE) return refuse(c, 400);
                    return true;
                }
                // A view into c.in, used only before anything is appended to or erased from that
                // buffer.
                const std::string_view line = std::string_view(c.in).substr(c.chunk_at, eol - c.chunk_at);
                size_t size = 0, digits = 0;
                for (char ch : line) {
                    int d = -1;
                    if (ch >= '0' && ch <= '9') d = ch - '0';
                    else if ((ch | 0x20) >= 'a' && (ch | 0x20) <= 'f') d = (ch | 0x20) - 'a' + 10;
                    // The size ends at the first character that is no hex digit, which skips chunk
                    // extensions: "1A;x=y" gives 26.
                    if (d < 0) break;
                    // Eight digits reach at most 0xFFFFFFFF, so on a 64-bit size_t neither size
                    // nor the sums with it overflow.
                    if (++digits > 8) return refuse(c, 413);
                    size = size * 16 + static_cast<size_t>(d);
                }
                if (digits == 0) return refuse(c, 400);
                if (size == 0) {
                    // The last chunk, then trailers (ignored) up to an empty line.
                    const size_t after = eol + 2;
                    size_t done_at;
                    if (c.in.compare(after, 2, "\r\n") == 0) {
                        done_at = after + 2;
                    } else {
                        const size_t t = c.in.find("\r\n\r\n", after);
                        // Not all trailers have come. chunk_at still points at the "0" line, so
                        // the next call reads that line again and looks further.
                        if (t == std::string::npos) {
                            if (c.in.size() - after > lim.max_head) return refuse(c, 431);
                            return true;
                        }
                        done_at = t + 4;
                    }
                    return complete(c, done_at);
                }
                if (c.req.body.size() + size > lim.max_body) return refuse(c, 413);
                // Waits for the data and its closing line end together. In "5\r\nhello\r\n" at
                // offset 0, eol is 1, the data begins at 3, 10 bytes are needed and the next size
                // line begins at 10.
                if (c.in.size() < eol + 2 + size + 2) return true;
                if (c.in.compare(eol + 2 + size, 2, "\r\n") != 0) return refuse(c, 400);
                c.req.body.append(c.in, eol + 2, size);
                c.chunk_at = eol + 2 + size + 2;
            }
        }
        if (c.in.size() < c.body_at + c.head.content_length) return true;
        c.req.body.assign(c.in, c.body_at, c.head.content_length);
        return complete(c, c.body_at + c.head.content_length);
    }

    // Hands the request to the workers. `used` is where it ends in the buffer; what follows stays
    // for the next request. The order matters: the connection leaves the epoll set, is counted and
    // marked Handling, and only then submitted, because a worker may own it from that moment and
    // nothing here may touch it after.
    bool complete(Conn& c, size_t used) {
        c.in.erase(0, used);
        if (c.registered) ::epoll_ctl(ep, EPOLL_CTL_DEL, c.fd, nullptr);
        c.registered = false;
        c.events = 0;
        ++outstanding;
        // Fixed now for the worker; begin_stop may have set close_after while the request was
        // still being read.
        const bool keep = c.head.keep_alive && !c.close_after;
        c.state = Conn::State::Handling;
        Request req = std::move(c.req);
        c.req = Request{};
        s.submit(Task{this, &c, c.id, std::move(req), keep, c.head.http10, c.started});
        return true;
    }

    // A refusal the loop makes itself, logged with what is known of the request; the connection
    // closes after it. Always false (the request is not going on).
    bool refuse(Conn& c, int status) {
        Response res;
        res.status = status;
        if (s.refusal_) s.refusal_(status, res);
        if (status == 429) res.set_header("Retry-After", "1");
        // req may hold no more than the address, if the refusal came before or during the request
        // line.
        Request known = std::move(c.req);
        known.remote_addr = c.addr;
        // Timed from the first byte of the request, or from the accept when none has come.
        if (s.logger_) s.logger_(known, res, ms_between(c.have_start ? c.started : c.accepted, Clock::now()));
        c.req = Request{};
        c.out += serialize(res, false, c.head.http10);
        c.close_after = true;
        start_write(c);
        return false;
    }

    // Begins sending out and starts the write deadline. flush can close the connection, so callers
    // do not use c afterwards.
    void start_write(Conn& c) {
        c.state = Conn::State::Writing;
        c.write_since = Clock::now();
        flush(c);
    }

    // Writes what is waiting; false when the connection was closed (or is draining).
    bool flush(Conn& c) {
        // On success the connection moves on by its state: an interim answer goes back to reading,
        // a last answer to draining, and any other one resets the connection for the next request.
        while (c.out_off < c.out.size()) {
            const ssize_t n = ::send(c.fd, c.out.data() + c.out_off, c.out.size() - c.out_off, MSG_NOSIGNAL);
            if (n > 0) {
                c.out_off += static_cast<size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                // The socket is full. EPOLLIN is kept only while a request is still being read, as
                // during a 100 Continue; while an answer is being written, further input is left
                // in the socket.
                watch(c, (c.state == Conn::State::Reading ? uint32_t(EPOLLIN) : 0u) | uint32_t(EPOLLOUT));
                return true;
            }
            close_conn(c.id);
            return false;
        }
        c.out.clear();
        c.out_off = 0;
        if (c.state != Conn::State::Writing) {
            // The interim answer is out. EPOLLOUT must go, as a writable socket with nothing to
            // send would wake the loop again and again.
            watch(c, c.state == Conn::State::Reading ? uint32_t(EPOLLIN) : 0u);
            return true;
        }
        if (c.close_after) {
            // The client may still be sending what it began: read it away for a moment, so the
            // close does not reset the connection before the answer is read.
            ::shutdown(c.fd, SHUT_WR);
            c.state = Conn::State::Draining;
            c.drain_since = Clock::now();
            watch(c, EPOLLIN);
            return false;
        }
        c.state = Conn::State::Reading;
        c.served = true;
        c.have_start = false;
        c.head_done = false;
        c.scanned = 0;
        c.idle_since = Clock::now();
        watch(c, EPOLLIN);
        if (!c.in.empty()) {
            // Bytes of the next request are already here, and epoll will not report them again, so
            // they are parsed now. Their deadline counts from the end of the last answer.
            c.have_start = true;
            c.started = c.idle_since;
            return parse(c);
        }
        return true;
    }

    void take_done() {
        std::vector<Done> got;
        {
            // Swapped out under the lock and handled after it, so workers that post do not wait
            // while sockets are written.
            std::lock_guard<std::mutex> lk(done_mu);
            got.swap(done);
        }
        for (Done& d : got) {
            --outstanding;
            auto it = conns.find(d.conn);
            if (it == conns.end()) continue;  // the client went away meanwhile
            Conn& c = *it->second;
            // Empty bytes are valid. With keep_alive false the connection closes without an
            // answer; with it true the worker had sent everything, and start_write only resets the
            // connection and watches it again.
            c.out += d.bytes;
            if (!d.keep_alive || s.stopping_) c.close_after = true;
            start_write(c);
        }
    }

    // Checks the deadlines, which can be passed by about one SWEEP_MS before they are noticed.
    // Connections to end are collected first, since closing or refusing one can erase it from the
    // map being walked.
    void sweep(Clock::time_point now) {
        const HttpLimits& lim = s.limits_;
        if (!accepting && !stopped && now >= accept_paused_until) listen(true);
        std::vector<uint64_t> drop;
        std::vector<uint64_t> late;
        for (auto& [id, cp] : conns) {
            Conn& c = *cp;
            switch (c.state) {
                case Conn::State::Reading:
                    if (!c.have_start && stopped) {
                        drop.push_back(id);  // handed back idle after the stop began
                    } else if (!c.have_start) {
                        // A new connection has first_request_ms from its accept to send a byte;
                        // one that has had an answer has idle_ms from the end of that answer.
                        const double waited = ms_between(c.served ? c.idle_since : c.accepted, now);
                        if (waited > (c.served ? lim.idle_ms : lim.first_request_ms)) drop.push_back(id);
                    } else if (ms_between(c.started, now) > (c.head_done ? lim.request_ms : lim.head_ms)) {
                        late.push_back(id);
                    }
                    break;
                case Conn::State::Writing:
                    if (ms_between(c.write_since, now) > lim.write_ms) drop.push_back(id);
                    break;
                case Conn::State::Draining:
                    if (ms_between(c.drain_since, now) > lim.drain_ms) drop.push_back(id);
                    break;
                case Conn::State::Handling:
                    break;
            }
        }
        for (uint64_t id : drop) close_conn(id);
        for (uint64_t id : late) {
            auto it = conns.find(id);
            if (it != conns.end()) refuse(*it->second, 408);
        }
    }
};

// ---------------------------------------------------------------- the server

HttpServer::HttpServer(const Router& router, HttpLimits limits) : router_(router), limits_(limits) {}

HttpServer::~HttpServer() {
    if (listen_fd_ >= 0) ::close(listen_fd_);
}

// Opens the listening socket on the first address of the host that can be bound and returns the
// port, or -1 on failure. With port 0 the system chooses one, which is why the answer is read back
// from the socket.
int HttpServer::bind(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* res = nullptr;
    const std::string service = std::to_string(port);
    if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &res) != 0 || !res) return -1;
    int fd = -1;
    for (addrinfo* a = res; a; a = a->ai_next) {
        // The listener has to be non-blocking: accept_all calls accept4 until it reports that
        // nothing is left.
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        const int one = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && ::listen(fd, 4096) == 0) break;
        ::close(fd);
        fd = -1;
    }
    ::freeaddrinfo(res);
    if (fd < 0) return -1;
    sockaddr_storage sa{};
    socklen_t len = sizeof sa;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0) {
        ::close(fd);
        return -1;
    }
    listen_fd_ = fd;
    return sa.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&sa)->sin6_port)
                                    : ntohs(reinterpret_cast<sockaddr_in*>(&sa)->sin_port);
}

// Needs a successful bind before it, and returns false when loops exist already. Loops are opened
// first, then the workers start, and the loop threads come last, so no request is handed over
// before there is a worker for it.
bool HttpServer::start() {
    if (listen_fd_ < 0 || !loops_.empty()) return false;
    // Every connection is a descriptor: take what the system allows, keep some for the database.
    rlimit rl{};
    if (::getrlimit(RLIMIT_NOFILE, &rl) == 0 && rl.rlim_cur < rl.rlim_max) {
        rl.rlim_cur = rl.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &rl);
        ::getrlimit(RLIMIT_NOFILE, &rl);
    }
    const long fds = rl.rlim_cur == RLIM_INFINITY ? 1 << 20 : static_cast<long>(rl.rlim_cur);
    // With 1024 descriptors and 100 for limits_.workers this gives 1024 - 64 - 100 = 860, and at
    // least 16 in any case. A configured maximum can lower the number but not raise it.
    const int by_files = static_cast<int>(std::max(16L, fds - 64 - limits_.workers));
    max_connections_ = limits_.max_connections > 0 ? std::min(limits_.max_connections, by_files) : by_files;

    int loops = limits_.io_threads;
    // One loop for every four processors, between 1 and 4: 8 give 2, 64 give 4. An unknown count
    // is reported as 0 and gives 1.
    if (loops <= 0) loops = std::clamp(static_cast<int>(std::thread::hardware_concurrency()) / 4, 1, 4);
    {
        // stop() may walk loops_ from another thread while it is being filled.
        std::lock_guard<std::mutex> lk(loops_mu_);
        for (int i = 0; i < loops; ++i) {
            auto l = std::make_unique<Loop>(*this, static_cast<size_t>(i));
            if (!l->open()) return false;
            loops_.push_back(std::move(l));
        }
    }
    int threads = limits_.threads;
    if (threads <= 0) threads = std::max(4, static_cast<int>(std::thread::hardware_concurrency()));
    // All slots exist before the first thread starts, and each is held by pointer, so the address
    // a worker gets stays valid until wait() clears them.
    for (int i = 0; i < threads; ++i) worker_slots_.push_back(std::make_unique<Worker>());
    for (auto& w : worker_slots_) {
        Worker* wp = w.get();
        workers_.emplace_back([this, wp] { worker(*wp); });
    }
    for (auto& l : loops_) {
        Loop* lp = l.get();
        lp->th = std::thread([lp] { lp->run(); });
    }
    return true;
}

// Blocks until the loops have ended, then takes everything down in dependency order. The loops go
// first, and they end only when no request is outstanding; then the workers; then the fibers'
// stacks, which no thread runs on any more. The Loop objects go last, as workers post to them.
void HttpServer::wait() {
    for (auto& l : loops_)
        if (l->th.joinable()) l->th.join();
    std::vector<Worker*> asleep;
    {
        std::lock_guard<BusyMutex> lk(task_mu_);
        workers_stop_ = true;
        // Takes every sleeper at once. A worker that is not asleep yet sees workers_stop_ under
        // the same lock before it would lie down.
        asleep.swap(idle_);
    }
    for (Worker* w : asleep) w->wake.post();  // nothing to run: the thread ends
    for (auto& w : workers_) w.join();
    workers_.clear();
    worker_slots_.clear();
    for (auto& f : fibers_) fibers::free_stack(*f);
    fibers_.clear();
    spare_.clear();
    made_ = 0;
    {
        // Keeps a stop() on another thread from notifying a loop that is being destroyed.
        std::lock_guard<std::mutex> lk(loops_mu_);
        loops_.clear();
    }
    if (listen_fd_ >= 0) ::close(listen_fd_);
    listen_fd_ = -1;
}

void HttpServer::stop() {
    stopping_ = true;
    // The loops look at the flag whenever they wake; this wakes them now (a loop not yet made
    // sees the flag on its first turn).
    std::lock_guard<std::mutex> lk(loops_mu_);
    for (auto& l : loops_)
        if (l) l->notify();
}

// The caller holds task_mu_. The worker is taken off the list, so two callers do not wake the same
// one; it puts itself back when it next finds nothing to do. The last to fall asleep is woken
// first.
HttpServer::Worker* HttpServer::take_idle_locked() {
    if (idle_.empty()) return nullptr;
    Worker* w = idle_.back();
    idle_.pop_back();
    return w;
}

// Queues a request and wakes one sleeping worker, if there is one. With none asleep, a busy worker
// finds the task when it next looks at the queues. The wake-up is given after the lock is
// released, so the woken thread does not run into it.
void HttpServer::submit(Task t) {
    Worker* w;
    {
        std::lock_guard<BusyMutex> lk(task_mu_);
        tasks_.push_back(std::move(t));
        w = take_idle_locked();
    }
    if (w) w->wake.post();
}

// Puts a fiber that can go on in the ready queue, which workers empty before they begin new
// requests.
void HttpServer::resume(RouteFiber* f) {
    Worker* w;
    {
        std::lock_guard<BusyMutex> lk(task_mu_);
        ready_.push_back(f);
        w = take_idle_locked();
    }
    if (w) w->wake.post();
}

// What a route's fiber runs. run_task turns a route's own exceptions into a 500, so what arrives
// here comes from building, logging or posting the answer.
void HttpServer::route_body(Fiber& f) {
    RouteFiber& rf = static_cast<RouteFiber&>(f);
    try {
        rf.server->run_task(*rf.task);
    } catch (...) {
        // Nothing may leave a fiber's body. An answer that could not be made (out of memory)
        // closes its connection, so the loop is not left waiting for it.
        try {
            rf.task->loop->post(Loop::Done{rf.task->conn, std::string(), false});
        } catch (...) {
        }
    }
    // Frees the request now, rather than when the spare fiber gets its next task.
    rf.task.reset();
}

// The callback stored in a fiber's `ready`; it queues the fiber instead of running it on the
// calling thread.
void HttpServer::route_ready(Fiber& f) {
    RouteFiber& rf = static_cast<RouteFiber&>(f);
    rf.server->resume(&rf);
}

// Each thread picks a ready fiber or a new task, runs it until it ends or waits, and picks again.
// limits_.workers bounds the fibers, that is the requests under way, while limits_.threads sets
// how many of them can run at the same moment.
void HttpServer::worker(Worker& me) {
    pthread_setname_np(pthread_self(), "zb-route");
    const size_t STACK = 1 << 20;  // what a route may use; pages are taken only as it does
    const size_t most = static_cast<size_t>(std::max(1, limits_.workers));
    for (;;) {
        RouteFiber* f = nullptr;
        std::optional<Task> task;
        bool make = false;
        {
            std::unique_lock<BusyMutex> lk(task_mu_);
            // Routes under way go first: they hold their requests' connections.
            if (!ready_.empty()) {
                f = ready_.front();
                // A new task is taken only if a fiber is spare or may still be made; otherwise it
                // stays queued.
                ready_.pop_front();
            } else if (!tasks_.empty() && (!spare_.empty() || made_ < most)) {
                if (!spare_.empty()) {
                    f = spare_.back();
                    spare_.pop_back();
                } else {
                    // Counted under the lock before the stack is made, so threads doing this
                    // together cannot go over `most`.
                    ++made_;
                    make = true;
                }
                task.emplace(std::move(tasks_.front()));
                tasks_.pop_front();
            } else {
                if (workers_stop_ && ready_.empty()) return;
                // Listed before the lock is released, so a task queued right after finds this
                // worker. The post can then come before the wait below, and wake has to remember
                // it.
                idle_.push_back(&me);
                lk.unlock();
                me.wake.wait();
                continue;
            }
        }
        if (make) {
            auto fresh = std::make_unique<RouteFiber>();
            if (!fibers::make_stack(*fresh, STACK)) {
                // No memory for a stack: the route runs on this thread, which then waits with it.
                {
                    std::lock_guard<BusyMutex> lk(task_mu_);
                    --made_;
                }
                run_task(*task);
                continue;
            }
            fresh->server = this;
            fresh->ready = &HttpServer::route_ready;
            f = fresh.get();
            std::lock_guard<BusyMutex> lk(task_mu_);
            fibers_.push_back(std::move(fresh));
        }
        if (task) {
            // Only a new task resets the fiber to the start of route_body. One taken from ready_
            // has no task here and goes on from where it waited.
            f->task = std::move(task);
            fibers::reset(*f, &HttpServer::route_body);
        }
        fibers::run(*f);
        if (f->finished) {
            std::lock_guard<BusyMutex> lk(task_mu_);
            // No wake-up is needed for tasks that were waiting for a spare fiber: this thread goes
            // round again and looks at the queue itself.
            spare_.push_back(f);
        } else if (Gate* g = f->waiting_at) {
            // Cleared before hold, because once the gate has the fiber another thread may resume
            // and run it; after a true result f is not touched here. The fiber is given to the
            // gate only now, when this thread has left its stack, so that two threads cannot run
            // on the same one.
            f->waiting_at = nullptr;
            if (!g->hold(*f)) resume(f);  // it opened before the fiber was off its stack
        }
    }
}

void HttpServer::run_task(Task& t) {
    Response res;
    bool routed = false;
    try {
        routed = router_.route(t.req, res);
    } catch (...) {
        // Whatever the route had filled in before it threw is dropped, so a half-made body or
        // header does not go out with the 500.
        res = Response{};
        res.status = 500;
        if (refusal_) refusal_(500, res);
        routed = true;
    }
    // The router matches method and path together, so a known path asked with another method also
    // ends here as 404.
    if (!routed) {
        res.status = 404;
        if (refusal_) refusal_(404, res);
    } else if (res.status >= 400 && res.body.empty() && refusal_) {
        refusal_(res.status, res);
    }
    answer(t, res);
}

// Logs the answer, then sends it. The worker may use the Conn directly because it is still
// Handling; that ends when the state is set back or the answer is posted.
void HttpServer::answer(const Task& t, Response& res) {
    if (logger_) logger_(t.req, res, ms_between(t.start, Clock::now()));
    std::string bytes = serialize(res, t.keep_alive, t.http10);
    // The usual case, a kept-alive connection with nothing more waiting: the answer goes out from
    // here and the connection goes back to its loop for the next request, without waking the loop.
    Conn& c = *t.conn_ptr;
    // Bytes in `in` belong to a next request, which only the loop parses, and bytes in `out` must
    // go before this answer, so both cases go through the loop. So does an answer after which the
    // connection closes, because the loop does the draining.
    if (t.keep_alive && !stopping_ && c.in.empty() && c.out.empty()) {
        size_t off = 0;
        while (off < bytes.size()) {
            const ssize_t n = ::send(c.fd, bytes.data() + off, bytes.size() - off, MSG_NOSIGNAL);
            if (n > 0) off += static_cast<size_t>(n);
            else if (n < 0 && errno == EINTR) continue;
            else break;
        }
        if (off == bytes.size()) {
            // The same reset as at the end of flush. It has to be finished before the state
            // changes below, when the loop may begin to use these fields.
            c.served = true;
            c.have_start = false;
            c.head_done = false;
            c.scanned = 0;
            c.idle_since = Clock::now();
            epoll_event ev{};
            ev.events = EPOLLIN;
            ev.data.u64 = c.id;
            c.events = EPOLLIN;
            // An event may reach the loop before the state is set; on_event then ignores it, and
            // since the set is level-triggered, epoll reports it again on the next turn.
            c.registered = ::epoll_ctl(t.loop->ep, EPOLL_CTL_ADD, c.fd, &ev) == 0;
            if (c.registered) {
                Loop* loop = t.loop;
                c.state = Conn::State::Reading;  // from here on the connection is the loop's again
                // No Done is posted on this path, so take_done will not lower the count for this
                // request.
                loop->outstanding.fetch_sub(1);
                return;
            }
            // Everything was sent but epoll did not take the connection. The empty answer makes
            // the loop do the reset and try to watch it again.
            bytes.clear();
        } else {
            bytes.erase(0, off);  // the rest goes out from the loop, when the socket takes it
        }
    }
    t.loop->post(Loop::Done{t.conn, std::move(bytes), t.keep_alive});
}

// Builds the whole answer as one string. Content-Length is written even for an empty body, so on a
// kept-alive connection the client knows where the answer ends. The entries of res.headers are
// copied as they are, after the type and the length.
std::string HttpServer::serialize(const Response& res, bool keep_alive, bool http10) {
    std::string out;
    out.reserve(res.body.size() + 192);
    out += http10 ? "HTTP/1.0 " : "HTTP/1.1 ";
    out += std::to_string(res.status);
    out += ' ';
    out += reason(res.status);
    out += "\r\n";
    if (!res.content_type.empty()) {
        out += "Content-Type: ";
        out += res.content_type;
        out += "\r\n";
    }
    out += "Content-Length: ";
    out += std::to_string(res.body.size());
    out += "\r\n";
    for (const auto& [k, v] : res.headers) {
        out += k;
        out += ": ";
        out += v;
        out += "\r\n";
    }
    // Staying open is the default in HTTP/1.1 and needs no header; an HTTP/1.0 client has to be
    // told.
    if (!keep_alive) out += "Connection: close\r\n";
    else if (http10) out += "Connection: keep-alive\r\n";
    out += "\r\n";
    out += res.body;
    return out;
}

// Takes one of the address's places, or returns false when all are in use. With a limit of 2, the
// third connection open at once finds n at 2 and is refused.
bool HttpServer::take_address(const std::string& addr) {
    std::lock_guard<std::mutex> lk(addr_mu_);
    int& n = per_address_[addr];
    if (n >= limits_.per_address) {
        // Looking the address up has created an entry; if it holds no connection, which happens
        // with a limit of 0, it is removed again.
        if (n == 0) per_address_.erase(addr);
        return false;
    }
    ++n;
    return true;
}

void HttpServer::drop_address(const std::string& addr) {
    std::lock_guard<std::mutex> lk(addr_mu_);
    auto it = per_address_.find(addr);
    // The entry goes with the last connection, so the map grows with the addresses connected now
    // and not with all those seen.
    if (it != per_address_.end() && --it->second <= 0) per_address_.erase(it);
}

}  // namespace zb::server
