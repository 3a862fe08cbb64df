#pragma once
// The online client's transport over the game's HTTP client (libcurl multi, polled once a frame):
// TLS always verified, plain http only to a loopback address, answers capped in size.
#include "platform/app/lifetime.h"
#include "platform/net/http.h"
#include "services/online.h"

namespace zb {

class OnlineHttp final : public OnlineTransport {
public:
    explicit OnlineHttp(net::Http* http = &net::Http::main()) : http_(http) {}
    bool send(const OnlineRequest& req, std::function<void(const OnlineReply&)> done) override;

private:
    net::Http* http_;
    Lifetime life_;
};

}  // namespace zb
