// The live configuration: key-value texts from the operator's file (the word lists of the name
// check among them, under keys beginning with "badwords" and "badparts").
#include "server/http_util.h"
#include "server/routes.h"

namespace zb::server {

void add_config_routes(Router& svr, Context& ctx) {
    svr.Get("/backend/config", [&ctx](const Request& req, Response& res) {
        if (!authorize(ctx, req, res)) return;
        json props = json::object();
        if (auto cfg = ctx.config.get(ctx.now_s())) {
            auto it = cfg->find("properties");
            if (it != cfg->end() && it->is_object())
                for (auto p = it->begin(); p != it->end(); ++p)
                    if (p.value().is_string() && !p.key().empty() && p.key().size() <= 64) props[p.key()] = p.value();
        }
        reply(res, 200, {{"properties", props}});
    });
}

}  // namespace zb::server
