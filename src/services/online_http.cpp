/*
 * Copies each OnlineRequest into the HTTP client's own request type and maps the response that
 * comes back into an OnlineReply.
 */
#include "services/online_http.h"

namespace zb {

bool OnlineHttp::send(const OnlineRequest& req, std::function<void(const OnlineReply&)> done) {
    // Without a client nothing starts: the caller gets false and done never runs.
    if (!http_) return false;
    net::Request r;
    r.method = req.method;
    r.url = req.url;
    r.headers = req.headers;
    r.body = req.body;
    r.timeout = req.timeout;
    r.max_answer = Online::ANSWER_MAX;
    return http_->send(
        std::move(r),
        [done = std::move(done)](const net::Response& res) {
            OnlineReply rep;
            rep.transport_ok = res.transport_ok;
            rep.status = static_cast<int>(res.status);
            rep.body = res.body;
            if (done) done(rep);
        },
        life_.handle());
}

}  // namespace zb
