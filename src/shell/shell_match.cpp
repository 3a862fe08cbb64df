// Online match runs in the shell: a match starts only from the menu with the match's seed, city,
// car and rivals; the steering tutorial still comes first while it was never confirmed; the
// result (score, time and the run's ghost text) goes out at once when the run ends, and the
// match result opens only when the service has answered; leaving the match puts the menu world
// back to the profile's own car and city.
#include <cstdio>

#include "shell/shell.h"
#include "platform/app/app.h"
#include "services/sfx.h"
#include "ui/screens/host.h"
#include "ui/screens/run_end.h"

namespace zb {

void Main::start_match(const MatchInfo& info, const MatchConfig& cfg) {
    if (state != St::MENU || travelling || travel_t_ >= 0) return;
    match_info = info;
    match_result.reset();
    match_sending = false;
    match_result_due_ = false;
    World::match_cfg = cfg;
    World::match_cfg.active = true;
    // The accepted duel leaves the profile as its race begins: from here on, a game closed
    // mid-race loses it, as the duel screen warns.
    if (info.kind == "duel" && save_.duel_pending && save_.duel_pending->duel == info.duel) {
        save_.duel_pending.reset();
        save_.save();
    }
    // In PLAY before the screen closes, so that the menu's idle notices do not open meanwhile.
    state = St::PLAY;
    _close_screen();
    _reset_world();
    if (sfx_) sfx_->menu_quiet = false;
    ++session_runs_;
    book.start_run();
    if (menu_) menu_->visible = false;
    _tutorial_then_chase(false);
}

void Main::_send_match_result() {
    if (!match_info) return;
    match_result.reset();
    match_sending = true;
    // The recording as it stands now: from the chase start to this end.
    const std::string ghost = world.ghost_rec.encode();
    const RunSummary run = book.over_info();
    auto done = [this, h = life_.handle()](OnlineResult r) {
        if (!h.alive()) return;
        match_result = std::move(r);
        match_sending = false;
    };
    Online* o = opts_.online;
    if (!o) {
        OnlineResult off;
        off.error = "off";
        done(std::move(off));
        return;
    }
    if (match_info->kind == "duel") o->duel_finish(match_info->duel, run, ghost, done);
    else o->league_finish(match_info->week, run, ghost, done);
}

void Main::_match_frame() {
    _dev_match();
    if (!match_result_due_ || match_sending || state != St::OVER || !match_info) return;
    match_result_due_ = false;
    _open_match_result();
}

void Main::_open_match_result() {
    if (!screens_ || !match_info) return;
    const OnlineResult answer = match_result.value_or(OnlineResult{});
    open_match_result(*screens_, *match_info, book.over_info(), &answer);
}

void Main::leave_match(bool reopen) {
    _commit_run();
    match_info.reset();
    World::match_cfg = MatchConfig{};
    _close_screen();
    _to_menu();
    if (reopen && screens_) screens_->open_online();
}

// --duel STAKE and --league: the race a developer asks for, started as its screen would.
void Main::_dev_match() {
    if (!dev_match_pending_ || !_menu_idle()) return;
    Online* o = opts_.online;
    dev_match_pending_ = false;
    if (!o || !o->enabled()) {
        std::fprintf(stderr, "zarbad: %s: the online service is off (online=ADDRESS)\n",
                     opts_.dev_league ? "--league" : "--duel");
        return;
    }
    auto h = life_.handle();
    auto fail = [](const char* what, const OnlineResult& r) {
        std::fprintf(stderr, "zarbad: %s: %s (status %d)\n", what, r.error.c_str(), r.status);
    };
    if (opts_.dev_duel > 0) {
        const int64_t stake = opts_.dev_duel;
        // A duel already accepted and paid for is raced first.
        if (save_.duel_pending) {
            const PendingDuel p = *save_.duel_pending;
            nlohmann::json e = {{"duel", p.duel}, {"role", p.role}, {"car", p.car}, {"city", p.city}, {"seed", p.seed}};
            nlohmann::json ghosts = nlohmann::json::array();
            if (p.has_rival) ghosts.push_back({{"name", p.rival_name}, {"ghost", p.rival_ghost}});
            start_match(MatchInfo{"duel", "", p.duel, p.role, p.stake}, Online::match_config(e, ghosts));
            return;
        }
        o->duel_start(stake, [this, h, stake, fail](OnlineResult r) {
            if (!h.alive()) return;
            if (!r.ok) return fail("--duel", r);
            const DuelEntry e = Online::read_duel_entry(r.data);
            nlohmann::json ghosts = nlohmann::json::array();
            if (e.rival) ghosts.push_back({{"name", e.rival->name}, {"ghost", e.rival->ghost}});
            std::fprintf(stderr, "zarbad: --duel: duel %lld as \"%s\" for %lld dollars\n",
                         static_cast<long long>(e.duel), e.role.c_str(), static_cast<long long>(stake));
            start_match(MatchInfo{"duel", "", e.duel, e.role, stake}, Online::match_config(r.data, ghosts));
        });
        return;
    }
    auto race = [this, h](const OnlineResult& status) {
        if (!h.alive()) return;
        const LeagueStatus st = Online::read_league(status.data);
        start_match(MatchInfo{"league", st.week, 0, "", 0}, Online::match_config(status.data, st.ghosts));
    };
    o->league_status([h, o, race, fail](OnlineResult r) {
        if (!h.alive()) return;
        if (!r.ok) return fail("--league", r);
        const LeagueStatus st = Online::read_league(r.data);
        if (st.joined) return race(r);
        o->league_join(st.fee, [h, race, fail](OnlineResult j) {
            if (!h.alive()) return;
            if (!j.ok) return fail("--league", j);
            race(j);
        });
    });
}

}  // namespace zb
