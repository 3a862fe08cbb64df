// The online service's ten /v1/ routes: registration by device key, the word lists, claims,
// duels for a stake and the weekly league. Requests and answers are exactly those the game's
// client speaks. Nothing a client sends is trusted: every field is checked for type and range,
// names go through the name rules, a race's ghost must read back and fit its run time, and
// money only ever moves as claims the store writes once.
#include <cmath>
#include <cstdint>

#include "data/name_rules.h"
#include "game/world/ghost_track.h"
#include "platform/core/crypto.h"
#include "server/http_util.h"
#include "server/online_rules.h"
#include "server/routes.h"
#include "server/validate.h"

namespace zb::server {

namespace {

constexpr const char* DEFAULT_NAME = "راننده";
constexpr int CLAIMS_LIMIT = 100;
constexpr size_t IDS_MAX = 500;
constexpr size_t GHOST_TEXT_MAX = 128 * 1024;

// The bearer token, then the player's rate limit. The player, or nullopt with the refusal written.
std::optional<int64_t> online_player(Context& ctx, const Request& req, Response& res) {
    if (!ctx.online) {
        refuse(res, 503, "off");
        return std::nullopt;
    }
    return bearer_player(
        ctx, req, res, [&](const std::string& hash) { return ctx.online->online_token(hash, ctx.now()); }, "online:");
}

// What the clock has decided (expired duels, ended weeks) before anything is read.
bool settled(Context& ctx, Response& res) {
    if (ctx.online->online_settle(ctx.now())) return true;
    refuse(res, 500, "store");
    return false;
}

// A 32-bit number from the system's CSPRNG.
std::optional<uint32_t> random32() {
    const std::string hex = crypto::random_hex(4);
    if (hex.size() != 8) return std::nullopt;
    return static_cast<uint32_t>(std::stoul(hex, nullptr, 16));
}

// The finish fields every race sends: score, run time and the run's ghost, which must read
// back whole and fit the time; the time must be a chase's and the score one it can give. The
// finish, or nullopt with the refusal written.
struct Finish {
    int64_t score = 0;
    double time = 0;
    std::string ghost;
};
std::optional<Finish> read_finish(const json& body, Response& res) {
    Finish f;
    auto sv = body.find("score");
    const std::optional<int64_t> score =
        sv == body.end() ? std::nullopt : whole_number(*sv, 0, online::MAX_SCORE);
    if (!score) {
        refuse(res, 400, "field", "score");
        return std::nullopt;
    }
    f.score = *score;
    auto tv = body.find("time");
    if (tv == body.end() || !tv->is_number() || !std::isfinite(tv->get<double>())) {
        refuse(res, 400, "field", "time");
        return std::nullopt;
    }
    f.time = tv->get<double>();
    const std::string* ghost = text_member(body, "ghost");
    if (!ghost || ghost->size() > GHOST_TEXT_MAX) {
        refuse(res, 400, "field", "ghost");
        return std::nullopt;
    }
    const GhostTrack track = GhostTrack::decode(*ghost);
    if (track.empty()) {
        refuse(res, 400, "ghost");
        return std::nullopt;
    }
    if (!online::time_matches(f.time, track.size(), track.duration())) {
        refuse(res, 400, "time");
        return std::nullopt;
    }
    // A run over before any police could come is no race, and a score the chase's own rules
    // cannot give in the run's time was not driven.
    if (f.time < online::min_run_time()) {
        refuse(res, 400, "short");
        return std::nullopt;
    }
    if (f.score > online::score_bound(f.time)) {
        refuse(res, 400, "score");
        return std::nullopt;
    }
    f.ghost = *ghost;
    return f;
}

json league_status(Context& ctx, int64_t player, Response& res, bool* ok) {
    *ok = false;
    const int64_t now = ctx.now();
    const int64_t week = online::week_number(now);
    const std::string week_id = std::to_string(week);
    const online::WeekRace race = online::week_race(week);
    const LeagueView v = ctx.online->league_view(player, week_id);
    if (v.outcome != Outcome::Ok) {
        refuse(res, 500, "store");
        return {};
    }
    json group = json::array(), ghosts = json::array();
    for (const LeagueMemberRow& m : v.group) {
        group.push_back({{"name", m.name}, {"best", m.best}, {"me", m.player == player}});
        if (m.player != player && m.best > 0 && !m.ghost.empty())
            ghosts.push_back({{"name", m.name}, {"ghost", m.ghost}});
    }
    // The prizes of the player's group as it stands (a newcomer counted in the group a join
    // would put it in): what the week's end pays when nobody else joins; more members only
    // raise them.
    const int members = v.joined ? static_cast<int>(v.group.size()) : v.open_members + 1;
    *ok = true;
    return {{"week", week_id},
            {"city", race.city},
            {"car", race.car},
            {"seed", race.seed},
            {"ends", online::week_ends(week)},
            {"now", now},
            {"prizes", online::prizes(members)},
            {"joined", v.joined},
            {"fee", online::FEE},
            {"group", group},
            {"size", online::GROUP_SIZE},
            {"ghosts", ghosts}};
}

}  // namespace

void add_online_routes(Router& svr, Context& ctx) {
    // ---- registration: the device key becomes a player and a token (no token needed)
    svr.Post("/v1/register", [&ctx](const Request& req, Response& res) {
        if (!ctx.online) return refuse(res, 503, "off");
        int retry = 1;
        if (!ctx.identify_limiter.take("online:" + req.remote_addr, ctx.now_s(), &retry)) {
            res.set_header("Retry-After", std::to_string(retry));
            return refuse(res, 429, "rate");
        }
        auto body = body_object(req, res);
        if (!body) return;
        const std::string* device = text_member(*body, "device");
        if (!device || !device_key_ok(*device)) return refuse(res, 400, "field", "device");
        // The device's secret: knowing a device key alone does not take its player (and its cash
        // claims) over. A new device key is bound to the first secret it is shown, so a game that
        // makes its own and sends it every time can repeat a first registration whose answer was
        // lost; a device that brings none is issued one, once.
        std::string presented;
        if (!presented_secret(*body, &presented)) return refuse(res, 400, "field", "secret");
        // A name the rules refuse is not a reason to keep a player out: it shows as the plain
        // word. A name that is no text at all is a malformed request.
        auto nv = body->find("name");
        if (nv != body->end() && !nv->is_string()) return refuse(res, 400, "field", "name");
        ctx.refresh_word_lists();
        const std::string* raw = text_member(*body, "name");
        const std::optional<std::string> name = raw ? accept_name(*raw) : std::nullopt;
        const std::string secret = presented.empty() ? crypto::random_hex(32) : std::string();
        const std::string token = crypto::random_hex(32);
        if ((presented.empty() && secret.empty()) || token.empty()) return refuse(res, 500, "random");
        const int64_t now = ctx.now();
        const TokenResult r = ctx.online->online_register(
            crypto::sha256_hex(*device), presented, presented.empty() ? crypto::sha256_hex(secret) : presented,
            name.value_or(DEFAULT_NAME), crypto::sha256_hex(token), now, now + ctx.settings.online_token_ttl,
            ctx.settings.keep_tokens);
        if (r.outcome == Outcome::Refused) return refuse(res, 403, "secret");
        if (r.outcome != Outcome::Ok) return refuse(res, 500, "store");
        json out = {{"token", token}};
        if (r.created && presented.empty()) out["secret"] = secret;
        reply(res, 200, out);
    });

    // ---- the extra word lists of the name check, from the live configuration. The game asks
    // for them without a token (they are no one's own), so they are limited by address.
    svr.Get("/v1/badwords", [&ctx](const Request& req, Response& res) {
        if (!ctx.online) return refuse(res, 503, "off");
        int retry = 1;
        if (!ctx.identify_limiter.take("words:" + req.remote_addr, ctx.now_s(), &retry)) {
            res.set_header("Retry-After", std::to_string(retry));
            return refuse(res, 429, "rate");
        }
        std::vector<std::pair<std::string, std::string>> props;
        if (auto cfg = ctx.config.get(ctx.now_s())) {
            auto it = cfg->find("properties");
            if (it != cfg->end() && it->is_object())
                for (auto p = it->begin(); p != it->end(); ++p)
                    if (p.value().is_string()) props.emplace_back(p.key(), p.value().get<std::string>());
        }
        const NameRules::WordLists lists = NameRules::lists_from_props(props);
        reply(res, 200, {{"words", lists.words}, {"parts", lists.parts}});
    });

    // ---- claims: what the service owes the player, until the player confirms them
    svr.Get("/v1/claims", [&ctx](const Request& req, Response& res) {
        const auto player = online_player(ctx, req, res);
        if (!player || !settled(ctx, res)) return;
        const OnlineClaimsResult r = ctx.online->open_claims(*player, CLAIMS_LIMIT);
        if (r.outcome != Outcome::Ok) return refuse(res, 500, "store");
        json list = json::array();
        for (const OnlineClaim& c : r.claims) list.push_back({{"id", c.id}, {"amount", c.amount}, {"reason", c.reason}});
        reply(res, 200, {{"claims", list}});
    });

    svr.Post("/v1/claims/done", [&ctx](const Request& req, Response& res) {
        const auto player = online_player(ctx, req, res);
        if (!player) return;
        auto body = body_object(req, res);
        if (!body) return;
        auto it = body->find("ids");
        if (it == body->end() || !it->is_array() || it->size() > IDS_MAX) return refuse(res, 400, "field", "ids");
        std::vector<int64_t> ids;
        for (const json& v : *it) {
            const std::optional<int64_t> id = whole_number(v, 1, INT64_MAX);
            if (!id) return refuse(res, 400, "field", "ids");
            ids.push_back(*id);
        }
        if (ctx.online->claims_done(*player, ids) != Outcome::Ok) return refuse(res, 500, "store");
        reply(res, 200, json::object());
    });

    // ---- duels
    svr.Get("/v1/duels", [&ctx](const Request& req, Response& res) {
        const auto player = online_player(ctx, req, res);
        if (!player || !settled(ctx, res)) return;
        const DuelListResult r = ctx.online->duel_list(*player, online::LIST_LIMIT);
        if (r.outcome != Outcome::Ok) return refuse(res, 500, "store");
        json duels = json::array();
        for (const DuelView& d : r.duels)
            duels.push_back({{"result", d.result},
                             {"rival", d.rival},
                             {"score", d.score ? json(*d.score) : json(nullptr)},
                             {"rival_score", d.rival_score ? json(*d.rival_score) : json(nullptr)},
                             {"stake", d.stake}});
        reply(res, 200,
              {{"stakes", std::vector<int64_t>(std::begin(online::STAKES), std::end(online::STAKES))},
               {"cut", online::cut_fraction()},
               {"duels", duels}});
    });

    svr.Post("/v1/duel/start", [&ctx](const Request& req, Response& res) {
        const auto player = online_player(ctx, req, res);
        if (!player) return;
        auto body = body_object(req, res);
        if (!body) return;
        auto sv = body->find("stake");
        const std::optional<int64_t> stake = sv == body->end() ? std::nullopt : whole_number(*sv, 1, 1000000);
        if (!stake || !online::stake_offered(*stake)) return refuse(res, 400, "stake");
        const std::string* car = text_member(*body, "car");
        if (!car || !plain_id(*car, 32) || !online::known_car(*car)) return refuse(res, 400, "field", "car");
        if (!settled(ctx, res)) return;
        const std::optional<uint32_t> pick = random32(), seed = random32();
        if (!pick || !seed) return refuse(res, 500, "random");
        const std::vector<std::string> cities = online::race_cities();
        DuelRace race;
        race.city = cities.empty() ? "tehran" : cities[*pick % cities.size()];
        race.seed = *seed;
        const DuelStartResult r = ctx.online->duel_start(*player, *stake, *car, race, ctx.now());
        if (r.outcome == Outcome::Limit) return refuse(res, 409, "busy");
        if (r.outcome != Outcome::Ok) return refuse(res, 500, "store");
        json out = {{"duel", r.duel.id},
                    {"role", r.duel.role},
                    {"car", r.duel.car},
                    {"city", r.duel.city},
                    {"seed", r.duel.seed}};
        if (r.duel.role == "b")
            out["rival"] = {{"name", r.duel.rival},
                            {"score", r.duel.rival_score.value_or(0)},
                            {"ghost", r.duel.rival_ghost}};
        reply(res, 200, out);
    });

    svr.Post("/v1/duel/finish", [&ctx](const Request& req, Response& res) {
        const auto player = online_player(ctx, req, res);
        if (!player) return;
        auto body = body_object(req, res);
        if (!body) return;
        auto dv = body->find("duel");
        const std::optional<int64_t> duel = dv == body->end() ? std::nullopt : whole_number(*dv, 1, INT64_MAX);
        if (!duel) return refuse(res, 400, "field", "duel");
        const std::optional<Finish> f = read_finish(*body, res);
        if (!f) return;
        const DuelFinishResult r = ctx.online->duel_finish(*player, *duel, f->score, f->time, f->ghost, ctx.now());
        if (r.outcome == Outcome::NotFound) return refuse(res, 404, "duel");
        if (r.outcome == Outcome::Refused) return refuse(res, 409, "finished");
        if (r.outcome != Outcome::Ok) return refuse(res, 500, "store");
        if (r.opened) return reply(res, 200, {{"state", "open"}});
        reply(res, 200,
              {{"result", r.result}, {"prize", r.prize}, {"rival", {{"name", r.rival}, {"score", r.rival_score}}}});
    });

    // ---- the weekly league
    svr.Get("/v1/league", [&ctx](const Request& req, Response& res) {
        const auto player = online_player(ctx, req, res);
        if (!player || !settled(ctx, res)) return;
        bool ok = false;
        const json status = league_status(ctx, *player, res, &ok);
        if (ok) reply(res, 200, status);
    });

    svr.Post("/v1/league/join", [&ctx](const Request& req, Response& res) {
        const auto player = online_player(ctx, req, res);
        if (!player) return;
        auto body = body_object(req, res);
        if (!body || !settled(ctx, res)) return;
        const int64_t now = ctx.now();
        const int64_t week = online::week_number(now);
        if (online::week_ends(week) - now <= online::CLOSING) return refuse(res, 409, "week_ending");
        const Outcome o = ctx.online->league_join(*player, std::to_string(week), now);
        if (o == Outcome::Refused) return refuse(res, 409, "joined");
        if (o != Outcome::Ok) return refuse(res, 500, "store");
        bool ok = false;
        const json status = league_status(ctx, *player, res, &ok);
        if (ok) reply(res, 200, status);
    });

    svr.Post("/v1/league/finish", [&ctx](const Request& req, Response& res) {
        const auto player = online_player(ctx, req, res);
        if (!player) return;
        auto body = body_object(req, res);
        if (!body) return;
        const std::string* week = text_member(*body, "week");
        if (!week || !digits_ok(*week, 12)) return refuse(res, 400, "field", "week");
        const std::optional<Finish> f = read_finish(*body, res);
        if (!f || !settled(ctx, res)) return;
        const int64_t now = ctx.now();
        if (*week != online::week_id(now)) return refuse(res, 409, "week_over");
        const LeagueFinishResult r = ctx.online->league_finish(*player, *week, f->score, f->ghost, now);
        if (r.outcome == Outcome::NotFound) return refuse(res, 409, "not_joined");
        if (r.outcome != Outcome::Ok) return refuse(res, 500, "store");
        reply(res, 200, {{"best", r.best}, {"rank", r.rank}, {"better", r.better}});
    });
}

}  // namespace zb::server
