// The leaderboards: "score" (all time) and "weekly" (one board per week, keyed by the week id of
// the server's clock). One best entry per board, period and player; a lower score is answered as
// a success that changes nothing.
#include "server/http_util.h"
#include "server/routes.h"
#include "server/validate.h"
#include "services/board_week.h"

namespace zb::server {

namespace {
bool known_board(const std::string& b) { return b == "score" || b == "weekly"; }

std::string period_of(const Context& ctx, const std::string& board) {
    return board == "weekly" ? week_id_at(ctx.now()) : std::string();
}

// An entry as the answer's text. The stored properties are the JSON object the write checked and
// wrote (compact, its keys in order), so they go out as they are, never parsed again; the members
// come in the order a JSON object of the others would print them.
void append_entry(std::string& out, const EntryRow& e) {
    const bool object = e.props.size() >= 2 && e.props.front() == '{' && e.props.back() == '}';
    out += "{\"alias\":{\"id\":" + std::to_string(e.player) + "},\"position\":" + std::to_string(e.position) +
           ",\"properties\":";
    out += object ? e.props : std::string("{}");
    out += ",\"score\":" + std::to_string(e.score) + "}";
}

// The entry's text properties, each checked; the field name of the first one that fails.
std::optional<json> read_props(Context& ctx, const json& body, std::string* bad) {
    auto it = body.find("properties");
    if (it == body.end() || !it->is_object()) {
        *bad = "properties";
        return std::nullopt;
    }
    const json& p = *it;
    json out = json::object();
    const std::string* name = text_member(p, "name");
    if (!name) {
        *bad = "name";
        return std::nullopt;
    }
    ctx.refresh_word_lists();
    std::optional<std::string> clean = accept_name(*name);
    if (!clean) {
        *bad = "!name";
        return std::nullopt;
    }
    out["name"] = *clean;
    struct Rule {
        const char* key;
        bool (*ok)(std::string_view);
    };
    static const Rule rules[] = {
        {"car", [](std::string_view s) { return plain_id(s, 32); }},
        {"city", [](std::string_view s) { return plain_id(s, 32); }},
        {"time", [](std::string_view s) { return digits_ok(s, 7); }},
        {"stars", [](std::string_view s) { return s.size() == 1 && s[0] >= '1' && s[0] <= '5'; }},
    };
    for (const Rule& r : rules) {
        const std::string* v = text_member(p, r.key);
        if (!v || !r.ok(*v)) {
            *bad = r.key;
            return std::nullopt;
        }
        out[r.key] = *v;
    }
    return out;
}
}  // namespace

void add_board_routes(Router& svr, Context& ctx) {
    static const char* const PATH = R"(/backend/boards/([a-z_]{1,16})/entries)";

    svr.Post(PATH, [&ctx](const Request& req, Response& res) {
        const std::string board = req.matches[1];
        auto player = authorize(ctx, req, res);
        if (!player) return;
        if (!known_board(board)) return refuse(res, 404, "board");
        auto body = body_object(req, res);
        if (!body) return;
        auto sit = body->find("score");
        if (sit == body->end() || !sit->is_number()) return refuse(res, 400, "field", "score");
        std::optional<int64_t> score = whole_number(*sit, 1, ctx.settings.max_score);
        if (!score) return refuse(res, 400, "score");
        std::string bad;
        std::optional<json> props = read_props(ctx, *body, &bad);
        if (!props) return bad == "!name" ? refuse(res, 400, "name") : refuse(res, 400, "field", bad);
        const PutResult r = ctx.store.put_entry(board, period_of(ctx, board), *player, *score, dump(*props), ctx.now_ms());
        if (r.outcome != Outcome::Ok) return refuse(res, 500, "store");
        reply(res, 200, {{"ok", true}, {"best", r.best}});
    });

    svr.Get(PATH, [&ctx](const Request& req, Response& res) {
        const std::string board = req.matches[1];
        auto player = authorize(ctx, req, res);
        if (!player) return;
        if (!known_board(board)) return refuse(res, 404, "board");
        int limit = ctx.settings.page_default;
        if (req.has_param("limit")) {
            const std::string v = req.get_param_value("limit");
            if (!digits_ok(v, 3) || std::stoi(v) < 1 || std::stoi(v) > ctx.settings.page_max)
                return refuse(res, 400, "field", "limit");
            limit = std::stoi(v);
        }
        const std::string period = period_of(ctx, board);
        std::string entries = "{\"entries\":[";
        if (req.has_param("alias")) {
            const std::string v = req.get_param_value("alias");
            if (!digits_ok(v, 18)) return refuse(res, 400, "field", "alias");
            const OwnResult r = ctx.store.player_entry(board, period, std::stoll(v));
            if (r.outcome == Outcome::Ok) append_entry(entries, r.row);
            else if (r.outcome != Outcome::NotFound) return refuse(res, 500, "store");
        } else {
            const TopResult r = ctx.store.top_entries(board, period, limit);
            if (r.outcome != Outcome::Ok) return refuse(res, 500, "store");
            for (const EntryRow& e : r.rows) {
                if (&e != &r.rows.front()) entries += ',';
                append_entry(entries, e);
            }
        }
        reply_text(res, 200, entries + "]}");
    });
}

}  // namespace zb::server
