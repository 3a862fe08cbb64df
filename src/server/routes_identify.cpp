// Identification: a device key becomes a player and a session token. A new device key is bound to
// the first secret it is shown (a game that makes its own secret can repeat a first
// identification whose answer was lost), or issued one when it brings none; every later
// identification must present it, so knowing a device key alone takes over nobody.
#include "platform/core/crypto.h"
#include "server/http_util.h"
#include "server/routes.h"
#include "server/validate.h"

namespace zb::server {

void add_identify_routes(Router& svr, Context& ctx) {
    svr.Post("/backend/identify", [&ctx](const Request& req, Response& res) {
        if (!backend_key_ok(ctx, req, res)) return;
        int retry = 1;
        if (!ctx.identify_limiter.take(req.remote_addr, ctx.now_s(), &retry)) {
            res.set_header("Retry-After", std::to_string(retry));
            return refuse(res, 429, "rate");
        }
        auto body = body_object(req, res);
        if (!body) return;
        const std::string* service = text_member(*body, "service");
        if (!service) return refuse(res, 400, "field", "service");
        if (*service != ctx.settings.service) return refuse(res, 400, "service");
        const std::string* device = text_member(*body, "device");
        if (!device || !device_key_ok(*device)) return refuse(res, 400, "field", "device");
        std::string presented;
        if (!presented_secret(*body, &presented)) return refuse(res, 400, "field", "secret");
        const std::string secret = presented.empty() ? crypto::random_hex(32) : std::string();
        const std::string token = crypto::random_hex(32);
        if ((presented.empty() && secret.empty()) || token.empty()) return refuse(res, 500, "random");
        const int64_t now = ctx.now();
        const int64_t expires = now + ctx.settings.token_ttl;
        const IdentifyResult r = ctx.store.identify(crypto::sha256_hex(*device), presented,
                                                    presented.empty() ? crypto::sha256_hex(secret) : presented,
                                                    crypto::sha256_hex(token), now, expires, ctx.settings.keep_tokens);
        if (r.outcome == Outcome::Refused) return refuse(res, 403, "secret");
        if (r.outcome != Outcome::Ok) return refuse(res, 500, "store");
        json out = {{"alias", {{"id", r.player}}}, {"token", token}, {"expires", expires}};
        if (r.created && presented.empty()) out["secret"] = secret;
        reply(res, 200, out);
    });
}

}  // namespace zb::server
