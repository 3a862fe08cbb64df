// The player's save store: list, create and update, each only ever on the caller's own saves.
// A save's content is the game's cloud record: {v, runs, best, cash, cfg}, each member typed and
// bounded, nothing else.
#include "server/http_util.h"
#include "server/routes.h"
#include "server/validate.h"

namespace zb::server {

namespace {
// The bound is 9007199254740992; a double holds every whole number up to it without rounding.
constexpr int64_t MAX_COUNT = int64_t(1) << 53;  // what a JSON reader keeps exactly

// The save's name and content, or a refusal written.
bool read_save(Context& ctx, const Request& req, Response& res, std::string* name, std::string* content) {
    // The two outputs are assigned after the last check, so a refused body leaves both as they
    // were.
    auto body = body_object(req, res);
    if (!body) return false;
    const std::string* n = text_member(*body, "name");
    if (!n || !save_name_ok(*n)) {
        refuse(res, 400, "field", "name");
        return false;
    }
    auto cit = body->find("content");
    if (cit == body->end() || !cit->is_object()) {
        refuse(res, 400, "field", "content");
        return false;
    }
    // The content is rebuilt member by member instead of being stored as sent, so each value that
    // reaches the store has passed a check below. Members are optional: an empty content object
    // gives an empty record.
    json c = json::object();
    for (auto it = cit->begin(); it != cit->end(); ++it) {
        const std::string& k = it.key();
        if (k == "v") {
            auto v = whole_number(it.value(), 1, 1000);
            // refuse returns nothing, so the comma expression writes the 400 first and then yields
            // false.
            if (!v) return refuse(res, 400, "field", "content.v"), false;
            c[k] = *v;
        } else if (k == "runs" || k == "best" || k == "cash") {
            auto v = whole_number(it.value(), 0, MAX_COUNT);
            if (!v) return refuse(res, 400, "field", "content." + k), false;
            c[k] = *v;
        } else if (k == "cfg") {
            // The limit counts bytes, not characters, and a text of exactly max_cfg bytes passes.
            // The string test has to come first, since get_ref throws on a value of another type.
            if (!it.value().is_string() || it.value().get_ref<const std::string&>().size() > ctx.settings.max_cfg)
                return refuse(res, 400, "field", "content.cfg"), false;
            c[k] = it.value();
        } else {
            // An unknown member refuses the whole save instead of being dropped, so a new member
            // of the record needs its own branch here before a client can send it.
            refuse(res, 400, "field", "content");
            return false;
        }
    }
    *name = *n;
    *content = dump(c);
    return true;
}
}  // namespace

void add_save_routes(Router& svr, Context& ctx) {
    svr.Get(R"(/backend/saves/?)", [&ctx](const Request& req, Response& res) {
        auto player = authorize(ctx, req, res);
        if (!player) return;
        const SavesResult r = ctx.store.list_saves(*player);
        if (r.outcome != Outcome::Ok) return refuse(res, 500, "store");
        json saves = json::array();
        for (const SaveRow& s : r.saves) {
            // Parsing without exceptions turns unreadable text into a discarded value. Such a row
            // keeps its id and name and goes out with empty content, so it does not cost the
            // player the whole list.
            json content = json::parse(s.content, nullptr, false);
            if (content.is_discarded() || !content.is_object()) content = json::object();
            saves.push_back({{"id", s.id}, {"name", s.name}, {"content", content}});
        }
        reply(res, 200, {{"saves", saves}});
    });

    svr.Post(R"(/backend/saves/?)", [&ctx](const Request& req, Response& res) {
        auto player = authorize(ctx, req, res);
        if (!player) return;
        std::string name, content;
        if (!read_save(ctx, req, res, &name, &content)) return;
        const SaveResult r = ctx.store.create_save(*player, name, content, ctx.now(), ctx.settings.max_saves);
        if (r.outcome == Outcome::Limit) return refuse(res, 409, "limit");
        if (r.outcome != Outcome::Ok) return refuse(res, 500, "store");
        reply(res, 200, {{"save", {{"id", r.id}}}});
    });

    svr.Patch(R"(/backend/saves/([0-9]{1,18}))", [&ctx](const Request& req, Response& res) {
        auto player = authorize(ctx, req, res);
        if (!player) return;
        // The route admits 1 to 18 digits, so the conversion cannot overflow: eighteen nines is
        // below the int64_t maximum of about 9.22e18.
        const int64_t id = std::stoll(req.matches[1]);
        std::string name, content;
        if (!read_save(ctx, req, res, &name, &content)) return;
        const SaveResult r = ctx.store.update_save(*player, id, name, content, ctx.now());
        if (r.outcome == Outcome::NotFound) return refuse(res, 404, "not_found");
        if (r.outcome != Outcome::Ok) return refuse(res, 500, "store");
        reply(res, 200, {{"save", {{"id", r.id}}}});
    });
}

}  // namespace zb::server
