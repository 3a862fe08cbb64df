// The update answer: what the operator's file says about the newest published version, served to
// anyone (the game asks before it knows who the player is). Only the five known members go out,
// each of its own type; a file without a version text answers 404.
#include "server/http_util.h"
#include "server/routes.h"

namespace zb::server {

void add_update_routes(Router& svr, Context& ctx) {
    svr.Get("/update", [&ctx](const Request&, Response& res) {
        auto file = ctx.update.get(ctx.now_s());
        if (!file) return refuse(res, 404, "not_found");
        const std::string* version = text_member(*file, "latest_version");
        if (!version || version->empty() || version->size() > 64) return refuse(res, 404, "not_found");
        json out = {{"latest_version", *version}};
        auto force = file->find("force_update");
        out["force_update"] = force != file->end() && force->is_boolean() && force->get<bool>();
        for (const char* k : {"title", "message", "update_url"}) {
            const std::string* v = text_member(*file, k);
            if (v && v->size() <= 4096) out[k] = *v;
        }
        reply(res, 200, out);
    });
}

}  // namespace zb::server
