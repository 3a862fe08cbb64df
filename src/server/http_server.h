#pragma once
// zarbad-server's HTTP/1.1 side: a few event loops (epoll) hold every connection, read requests
// and write answers, and the routes run on fibers carried by a thread per core. Idle phones,
// slow links and silent sockets cost a socket and a buffer each, never a thread or a fiber; a
// route that waits for its group commit holds only its fiber, so hundreds of such waits make one
// commit while the threads go on with other requests.
//
// What a client may do is bounded: the head and the body of a request have their sizes, a
// request must arrive whole within a time from its first byte (a byte a second does not keep a
// connection), a new connection must start a request soon, a kept-alive one is closed when idle,
// an answer must be taken within a time, and an address holds a bounded number of connections.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/fiber.h"
#include "server/gate.h"
#include "server/http.h"

namespace zb::server {

struct HttpLimits {
    size_t max_body = 256 * 1024;  // bytes of a request body (413 beyond)
    size_t max_head = 16 * 1024;   // bytes of the request line and headers (431 beyond)
    size_t max_target = 8 * 1024;  // bytes of the request target (414 beyond)
    int io_threads = 0;            // event loops; 0: one per four cores, 1 to 4
    int workers = 512;             // routes under way at once, each on a fiber (a write waits on one)
    int threads = 0;               // threads that run the routes' fibers; 0: one per core, at least 4
    int per_address = 64;          // connections one address may hold at once (429 beyond)
    int max_connections = 0;       // connections in all; 0: from the process's file limit (503 beyond)
    int first_request_ms = 5000;   // a new connection's first request must begin within
    int head_ms = 5000;            // a request's head must be whole within this of its first byte
    int request_ms = 15000;        // a request's body must be whole within this of its first byte
    int idle_ms = 15000;           // a kept-alive connection is closed when idle this long
    int write_ms = 10000;          // an answer must be taken by the client within
    int drain_ms = 2000;           // after a closing answer, the client's leftovers are read this long
};

class HttpServer {
public:
    using Clock = std::chrono::steady_clock;
    // Fills in the answer of a refusal the server makes itself (a malformed or oversized request,
    // no route, a route that threw, too many connections, too slow a request).
    using Refusal = std::function<void(int status, Response& res)>;
    // One call per answer: the request as far as it was read (method and path "" when not),
    // the answer, and the milliseconds from the request's first byte to the answer.
    using Logger = std::function<void(const Request& req, const Response& res, double ms)>;

    HttpServer(const Router& router, HttpLimits limits);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    void set_refusal(Refusal r) { refusal_ = std::move(r); }
    void set_logger(Logger l) { logger_ = std::move(l); }

    // Binds and listens; the port taken (a free one for port 0), or -1.
    int bind(const std::string& host, int port);
    // Starts the loops and the threads that run the routes (false when it could not): from then on it serves.
    bool start();
    // Returns once stop() has taken effect and every request under way is answered.
    void wait();
    // From any thread, as often as liked: stops taking connections, closes the idle ones, lets
    // the requests under way be answered, then wait() returns.
    void stop();

    struct Loop;
    struct Conn;

private:
    friend struct Loop;
    struct Task {
        Loop* loop;
        Conn* conn_ptr;  // the route's until the answer is handed back
        uint64_t conn;
        Request req;
        bool keep_alive;
        bool http10;
        Clock::time_point start;
    };
    // A thread that runs routes: it sleeps on its own signal while there is nothing to run, and
    // is woken when a request or a fiber that waited becomes ready (the most recently idle
    // thread first, its caches still warm).
    struct Worker {
        Signal wake;
    };
    // A route under way: its request, on a fiber of its own.
    struct RouteFiber : Fiber {
        HttpServer* server = nullptr;
        std::optional<Task> task;
    };
    void worker(Worker& me);
    void run_task(Task& t);
    void submit(Task t);
    void resume(RouteFiber* f);  // a fiber whose wait is over
    Worker* take_idle_locked();  // under task_mu_: an idle thread to post, or nullptr
    static void route_body(Fiber& f);
    static void route_ready(Fiber& f);
    // The answer's bytes on the wire.
    static std::string serialize(const Response& res, bool keep_alive, bool http10);
    void answer(const Task& t, Response& res);
    bool take_address(const std::string& addr);  // false: the address holds its share already
    void drop_address(const std::string& addr);

    const Router& router_;
    HttpLimits limits_;
    Refusal refusal_;
    Logger logger_;
    int listen_fd_ = -1;
    std::atomic<bool> stopping_{false};
    std::atomic<int> connections_{0};
    int max_connections_ = 0;

    std::mutex addr_mu_;
    std::unordered_map<std::string, int> per_address_;

    BusyMutex task_mu_;
    std::deque<Task> tasks_;             // requests waiting for a fiber
    std::deque<RouteFiber*> ready_;      // fibers whose wait is over
    std::vector<RouteFiber*> spare_;     // fibers done with their route, stacks kept
    std::vector<std::unique_ptr<RouteFiber>> fibers_;  // every fiber made
    size_t made_ = 0;                    // fibers made or being made (at most limits_.workers)
    std::vector<Worker*> idle_;          // threads asleep, the last to sleep at the back
    bool workers_stop_ = false;

    std::vector<std::unique_ptr<Worker>> worker_slots_;
    std::vector<std::thread> workers_;
    std::mutex loops_mu_;
    std::vector<std::unique_ptr<Loop>> loops_;
};

}  // namespace zb::server
