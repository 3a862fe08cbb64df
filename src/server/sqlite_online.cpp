// The online service's half of the SQLite store: players and tokens, claims, duels and the
// league. Every change is one write through the store's writer (a savepoint of its own inside a
// group commit); a claim names what earned it, uniquely, so nothing is ever paid twice, whoever
// settles first.
#include <algorithm>

#include "platform/core/crypto.h"
#include "server/online_rules.h"
#include "server/sqlite_conn.h"

namespace zb::server {

// Every statement is IF NOT EXISTS, so running this on an existing database leaves its tables as
// they are. A duel goes from 'racing_a' to 'open' to 'racing_b' to 'done', or to 'expired' from
// either of the first two; a is the opener and b the answerer, whose columns stay NULL until
// someone answers. The UNIQUE source in claims is what owe relies on to pay once.
const char* online_schema() {
    return R"sql(
CREATE TABLE IF NOT EXISTS online_players(
  id INTEGER PRIMARY KEY,
  device TEXT NOT NULL UNIQUE,
  secret TEXT NOT NULL,
  name TEXT NOT NULL,
  created INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS online_tokens(
  hash TEXT PRIMARY KEY,
  player INTEGER NOT NULL,
  expires INTEGER NOT NULL) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS online_tokens_player ON online_tokens(player, expires);
CREATE TABLE IF NOT EXISTS claims(
  id INTEGER PRIMARY KEY,
  player INTEGER NOT NULL,
  amount INTEGER NOT NULL CHECK(amount > 0),
  reason TEXT NOT NULL,
  source TEXT NOT NULL UNIQUE,
  created INTEGER NOT NULL,
  done INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS claims_open ON claims(player, done, id);
CREATE TABLE IF NOT EXISTS duels(
  id INTEGER PRIMARY KEY,
  stake INTEGER NOT NULL,
  car TEXT NOT NULL,
  city TEXT NOT NULL,
  seed INTEGER NOT NULL,
  state TEXT NOT NULL,
  a INTEGER NOT NULL,
  a_started INTEGER NOT NULL,
  a_score INTEGER,
  a_time REAL,
  a_ghost TEXT,
  a_done INTEGER,
  b INTEGER,
  b_started INTEGER,
  b_score INTEGER,
  b_time REAL,
  b_ghost TEXT,
  b_done INTEGER,
  winner TEXT);
CREATE INDEX IF NOT EXISTS duels_state ON duels(state, stake, a_done);
CREATE INDEX IF NOT EXISTS duels_a ON duels(a, id);
CREATE INDEX IF NOT EXISTS duels_b ON duels(b, id);
CREATE TABLE IF NOT EXISTS league_members(
  week TEXT NOT NULL,
  player INTEGER NOT NULL,
  grp INTEGER NOT NULL,
  best INTEGER NOT NULL DEFAULT 0,
  best_at INTEGER NOT NULL DEFAULT 0,
  ghost TEXT NOT NULL DEFAULT '',
  joined INTEGER NOT NULL,
  PRIMARY KEY(week, player)) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS league_groups ON league_members(week, grp);
CREATE TABLE IF NOT EXISTS league_weeks(
  week TEXT PRIMARY KEY,
  settled INTEGER NOT NULL) WITHOUT ROWID;
)sql";
}

namespace {

// A claim for what earned it; a second one for the same source is ignored.
bool owe(Conn& c, int64_t player, int64_t amount, const char* reason, const std::string& source, int64_t now) {
    // Nothing to pay counts as success, so a prize of zero does not make the caller abandon its
    // whole write.
    if (amount <= 0) return true;
    // An ignored duplicate still steps to SQLITE_DONE, so this returns true whether or not a row
    // was added; the caller cannot tell the two apart. False means the statement itself failed.
    return Q(c, "INSERT OR IGNORE INTO claims(player, amount, reason, source, created) VALUES(?1, ?2, ?3, ?4, ?5)")
        .num(1, player)
        .num(2, amount)
        .text(3, reason)
        .text(4, source)
        .num(5, now)
        .run();
}

// An unknown player and a failed read both give an empty name, so a missing name does not fail the
// duel it is shown in.
std::string name_of(Conn& c, int64_t player) {
    Q q(c, "SELECT name FROM online_players WHERE id = ?1");
    return q.num(1, player).step() == 1 ? q.col_text(0) : std::string();
}

// For duel 7 and "win" this gives "duel:7:win". settle_all and duel_finish build the same text for
// a win, so whichever comes second adds no claim. Changing the format would let a duel that was
// already paid be paid again.
std::string source(int64_t duel, const char* what) { return "duel:" + std::to_string(duel) + ":" + what; }

// Members of a week's group in the order of their places: the best first, an equal best by who
// reached it first, members without a race by who joined first.
std::vector<LeagueMemberRow> group_rows(Conn& c, const std::string& week, int64_t grp, bool* ok) {
    // A row's index plus one is its place, which both the prizes and the rank in league_finish
    // count on. Bests of 500 reached at time 10, 500 at time 20 and 0 take places 1, 2 and 3. The
    // player id comes last in the ordering, so two rows can never tie and the order is the same on
    // every read.
    std::vector<LeagueMemberRow> rows;
    Q q(c, "SELECT m.player, p.name, m.best, m.ghost FROM league_members m JOIN online_players p ON p.id = m.player "
           "WHERE m.week = ?1 AND m.grp = ?2 ORDER BY m.best DESC, m.best_at ASC, m.joined ASC, m.player ASC");
    q.text(1, week).num(2, grp);
    int s;
    while ((s = q.step()) == 1) rows.push_back({q.col_num(0), q.col_text(1), q.col_num(2), q.col_text(3)});
    *ok = s == 0;
    // After a failed step the rows read so far are still returned, so callers must look at ok
    // before using them.
    return rows;
}

// Settles everything the clock has decided, inside one write.
bool settle_all(Conn& c, int64_t now) {
    using namespace online;
    // One duel the clock has decided, copied out of the query. The two queries for duels without
    // an answerer select 0 in the place of b.
    struct Due {
        int64_t id, a, b, stake;
    };
    // The rows are gathered in full before anything is updated, because the updates change the
    // very state these queries select on. The comparison is strict: with a wait of W, a duel
    // stamped T is first due at T + W + 1.
    auto collect = [&](const char* sql, int64_t before, std::vector<Due>* out) {
        Q q(c, sql);
        q.num(1, before);
        int s;
        while ((s = q.step()) == 1) out->push_back({q.col_num(0), q.col_num(1), q.col_num(2), q.col_num(3)});
        return s == 0;
    };
    // The wait for an answer runs from a_done, when the opener finished, while the two racing
    // waits run from the start of the race in question.
    std::vector<Due> unanswered, unraced_a, unraced_b;
    if (!collect("SELECT id, a, 0, stake FROM duels WHERE state = 'open' AND a_done < ?1", now - OPEN_WAIT, &unanswered) ||
        !collect("SELECT id, a, 0, stake FROM duels WHERE state = 'racing_a' AND a_started < ?1", now - RACE_WAIT,
                 &unraced_a) ||
        !collect("SELECT id, a, b, stake FROM duels WHERE state = 'racing_b' AND b_started < ?1", now - RACE_WAIT,
                 &unraced_b))
        return false;
    // Nobody answered, or the opener never finished: the stake goes back.
    for (const std::vector<Due>* list : {&unanswered, &unraced_a})
        for (const Due& d : *list) {
            // The new state and the claim belong to the same write. If either fails, returning
            // false gives up both, so a duel cannot end up expired with its refund missing.
            if (!Q(c, "UPDATE duels SET state = 'expired' WHERE id = ?1").num(1, d.id).run()) return false;
            if (!owe(c, d.a, d.stake, "duel_refund", source(d.id, "refund"), now)) return false;
        }
    // The answerer never finished: the opener wins the pot.
    for (const Due& d : unraced_b) {
        if (!Q(c, "UPDATE duels SET state = 'done', winner = 'a' WHERE id = ?1").num(1, d.id).run()) return false;
        // The source is the one duel_finish uses for a win, so a duel settled by either path
        // yields a single win claim.
        if (!owe(c, d.a, duel_prize(d.stake), "duel_win", source(d.id, "win"), now)) return false;
    }
    // League weeks that have ended: prizes by place in every group, once per week.
    std::vector<std::string> weeks;
    {
        // week is stored as text, and the cast makes the comparison numeric; as text, "9" would
        // sort after "10". The strict comparison leaves the current week alone, and the NOT EXISTS
        // part skips weeks already settled.
        Q q(c, "SELECT DISTINCT m.week FROM league_members m WHERE CAST(m.week AS INTEGER) < ?1 AND NOT EXISTS "
               "(SELECT 1 FROM league_weeks w WHERE w.week = m.week)");
        q.num(1, week_number(now));
        int s;
        while ((s = q.step()) == 1) weeks.push_back(q.col_text(0));
        if (s != 0) return false;
    }
    for (const std::string& week : weeks) {
        std::vector<int64_t> groups;
        {
            Q q(c, "SELECT DISTINCT grp FROM league_members WHERE week = ?1 ORDER BY grp");
            q.text(1, week);
            int s;
            while ((s = q.step()) == 1) groups.push_back(q.col_num(0));
            if (s != 0) return false;
        }
        for (int64_t grp : groups) {
            bool ok = false;
            // A failed read must stop here: settling on a partial list would give prizes for the
            // wrong group size and then mark the week as finished.
            const std::vector<LeagueMemberRow> rows = group_rows(c, week, grp, &ok);
            if (!ok) return false;
            // Prizes out of what this group paid in: a group never pays out more than its pot.
            for (size_t i = 0; i < rows.size(); ++i) {
                if (rows[i].best <= 0) continue;  // no race, no prize
                // Places count from 1, so index 0 is place 1. The group size passed along includes
                // members who never raced, although they get no prize themselves.
                const int64_t prize = prize_for(static_cast<int>(i) + 1, static_cast<int>(rows.size()));
                // The source holds week and player but not the group. That is enough, since the
                // primary key of league_members allows a player one row per week; player 42 in
                // week 100 gives "league:100:42".
                if (!owe(c, rows[i].player, prize, "league_prize",
                         "league:" + week + ":" + std::to_string(rows[i].player), now))
                    return false;
            }
        }
        // The mark goes in after all groups of the week and in the same write as their claims. If
        // a claim fails the week stays unmarked, and the next settling takes it up again from the
        // start.
        if (!Q(c, "INSERT OR IGNORE INTO league_weeks(week, settled) VALUES(?1, ?2)").text(1, week).num(2, now).run())
            return false;
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------- players

TokenResult SqliteStore::online_register(const std::string& device_hash, const std::string& presented_secret_hash,
                                         const std::string& new_secret_hash, const std::string& name,
                                         const std::string& token_hash, int64_t now, int64_t expires,
                                         int keep_tokens) {
    // The result lives outside the write, so an outcome set inside it survives even when the write
    // is given up. That is how Refused reaches the caller although nothing was stored.
    TokenResult r;
    const bool committed = write([&](Conn& c) {
        Q find(c, "SELECT id, secret FROM online_players WHERE device = ?1");
        const int s = find.text(1, device_hash).step();
        if (s == 1) {
            // A known device: only the install holding its secret takes the player over.
            if (!crypto::equal_ct(find.col_text(1), presented_secret_hash)) {
                // Returning false here leaves the stored name and tokens of the device's player
                // untouched.
                r.outcome = Outcome::Refused;
                return false;
            }
            r.player = find.col_num(0);
            if (!Q(c, "UPDATE online_players SET name = ?2 WHERE id = ?1").num(1, r.player).text(2, name).run())
                return false;
        } else if (s == 0) {
            // A device seen for the first time is stored with new_secret_hash; the presented
            // secret plays no part on this path.
            Q add(c, "INSERT INTO online_players(device, secret, name, created) VALUES(?1, ?2, ?3, ?4)");
            if (!add.text(1, device_hash).text(2, new_secret_hash).text(3, name).num(4, now).run()) return false;
            // The id has to be read right after the insert, on the same connection, before another
            // insert can replace it.
            r.player = sqlite3_last_insert_rowid(c.db);
            r.created = true;
        } else {
            return false;
        }
        if (!Q(c, "INSERT INTO online_tokens(hash, player, expires, seq) VALUES(?1, ?2, ?3, "
                  "(SELECT COALESCE(MAX(seq), 0) + 1 FROM online_tokens WHERE player = ?2))")
                 .text(1, token_hash)
                 .num(2, r.player)
                 .num(3, expires)
                 .run())
            return false;
        if (!Q(c, "DELETE FROM online_tokens WHERE player = ?1 AND (expires < ?3 OR hash NOT IN "
                  "(SELECT hash FROM online_tokens WHERE player = ?1 ORDER BY seq DESC, expires DESC LIMIT ?2))")
                 .num(1, r.player)
                 .num(2, keep_tokens)
                 .num(3, now)
                 .run())
            return false;
        r.outcome = Outcome::Ok;
        return true;
    });
    // Ok is set before the commit, which can still fail. The result is then reset, so the caller
    // never receives a player id that was not stored. Refused is left standing.
    if (r.outcome == Outcome::Ok && !committed) r = TokenResult{};
    return r;
}

TokenResult SqliteStore::online_token(const std::string& token_hash, int64_t now) {
    TokenResult r;
    Lease l = lease();
    if (!l) return r;
    // An expired token is filtered out by the query and so answers NotFound just like an unknown
    // one. A token whose expiry equals now is already expired.
    Q q(*l, "SELECT player FROM online_tokens WHERE hash = ?1 AND expires > ?2");
    const int s = q.text(1, token_hash).num(2, now).step();
    // A failed step must not be reported as NotFound, which would tell a caller with a good token
    // that it is unknown. The result goes back as it was constructed instead.
    if (s < 0) return r;
    r.outcome = s == 0 ? Outcome::NotFound : Outcome::Ok;
    if (s == 1) r.player = q.col_num(0);
    return r;
}

// ---------------------------------------------------------------- the clock

bool SqliteStore::online_settle(int64_t now) {
    using namespace online;
    // A look first: most calls find nothing due and write nothing.
    {
        // The block gives the read connection back before the write starts. What it saw may have
        // changed by then, which does no harm, because settle_all selects the due rows again
        // inside the write.
        Lease l = lease();
        if (!l) return false;
        // These conditions mirror the ones in settle_all and have to change together with them. A
        // case missing here would stay unsettled until something else became due or a duel_finish
        // came along.
        Q d(*l, "SELECT 1 FROM duels WHERE (state = 'open' AND a_done < ?1) OR (state = 'racing_a' AND a_started < ?2) "
                "OR (state = 'racing_b' AND b_started < ?2) LIMIT 1");
        const int sd = d.num(1, now - OPEN_WAIT).num(2, now - RACE_WAIT).step();
        Q w(*l, "SELECT 1 FROM league_members m WHERE CAST(m.week AS INTEGER) < ?1 AND NOT EXISTS "
                "(SELECT 1 FROM league_weeks k WHERE k.week = m.week) LIMIT 1");
        const int sw = w.num(1, week_number(now)).step();
        // A failed look returns false rather than passing for "nothing due".
        if (sd < 0 || sw < 0) return false;
        if (sd == 0 && sw == 0) return true;
    }
    return write([&](Conn& c) { return settle_all(c, now); });
}

// ---------------------------------------------------------------- claims

OnlineClaimsResult SqliteStore::open_claims(int64_t player, int limit) {
    OnlineClaimsResult r;
    Lease l = lease();
    if (!l) return r;
    // The oldest claims come first. With more open claims than the limit, the rest appear in later
    // calls, once claims_done has closed the earlier ones.
    Q q(*l, "SELECT id, amount, reason FROM claims WHERE player = ?1 AND done = 0 ORDER BY id LIMIT ?2");
    q.num(1, player).num(2, limit);
    int s;
    while ((s = q.step()) == 1) r.claims.push_back({q.col_num(0), q.col_num(1), q.col_text(2)});
    // A list cut short by an error is dropped whole, so the caller does not take it for the
    // complete answer.
    if (s != 0) return OnlineClaimsResult{};
    r.outcome = Outcome::Ok;
    return r;
}

Outcome SqliteStore::claims_done(int64_t player, const std::vector<int64_t>& ids) {
    if (ids.empty()) return Outcome::Ok;
    const bool committed = write([&](Conn& c) {
        // The player is part of the condition, so an id belonging to someone else changes no row.
        // Such an id, like one already done or unknown, still counts as success, which makes
        // repeating a call harmless. All ids share one write: if one update fails, none is marked.
        for (int64_t id : ids)
            if (!Q(c, "UPDATE claims SET done = 1 WHERE id = ?1 AND player = ?2").num(1, id).num(2, player).run())
                return false;
        return true;
    });
    return committed ? Outcome::Ok : Outcome::Failed;
}

// ---------------------------------------------------------------- duels

DuelStartResult SqliteStore::duel_start(int64_t player, int64_t stake, const std::string& car, const DuelRace& race,
                                        int64_t now) {
    DuelStartResult r;
    const bool committed = write([&](Conn& c) {
        // An opener's duel counts while it is being raced or waits for an answer, an answerer's
        // while it is being raced. Once someone has answered, the duel no longer counts against
        // its opener.
        Q busy(c, "SELECT COUNT(*) FROM duels WHERE (a = ?1 AND state IN ('racing_a', 'open')) OR "
                  "(b = ?1 AND state = 'racing_b')");
        // COUNT(*) gives one row even when nothing matches, so anything but a row here is a
        // failure.
        if (busy.num(1, player).step() != 1) return false;
        if (busy.col_num(0) >= online::MAX_UNSETTLED) {
            r.outcome = Outcome::Limit;
            return false;
        }
        DuelView& v = r.duel;
        v.stake = stake;
        // The duel that has waited longest is taken first, and the player's own are left out. When
        // one is found, the car, city and seed stored with it apply and the caller's car and race
        // are not used, so both sides race under the same terms.
        Q open(c, "SELECT id, car, city, seed, a, a_score, a_ghost FROM duels WHERE state = 'open' AND stake = ?1 "
                  "AND a <> ?2 ORDER BY a_done, id LIMIT 1");
        const int found = open.num(1, stake).num(2, player).step();
        if (found < 0) return false;
        if (found == 1) {
            v.id = open.col_num(0);
            v.car = open.col_text(1);
            v.city = open.col_text(2);
            v.seed = static_cast<uint32_t>(open.col_num(3));
            const int64_t a = open.col_num(4);
            v.rival_score = open.col_num(5);
            v.rival_ghost = open.col_text(6);
            v.role = "b";
            v.rival = name_of(c, a);
            // The state is tested again in the update and exactly one row must change. Otherwise
            // the write is given up, and no duel is handed out that the player did not really
            // take.
            if (!Q(c, "UPDATE duels SET state = 'racing_b', b = ?1, b_started = ?2 WHERE id = ?3 AND state = 'open'")
                     .num(1, player)
                     .num(2, now)
                     .num(3, v.id)
                     .run() ||
                sqlite3_changes(c.db) != 1)
                return false;
        } else {
            // With no duel to answer, the player opens one. It starts in 'racing_a' and cannot be
            // found by others until duel_finish has stored the opener's score and moved it to
            // 'open'.
            if (!Q(c, "INSERT INTO duels(stake, car, city, seed, state, a, a_started) "
                      "VALUES(?1, ?2, ?3, ?4, 'racing_a', ?5, ?6)")
                     .num(1, stake)
                     .text(2, car)
                     .text(3, race.city)
                     .num(4, race.seed)
                     .num(5, player)
                     .num(6, now)
                     .run())
                return false;
            v.id = sqlite3_last_insert_rowid(c.db);
            v.car = car;
            v.city = race.city;
            v.seed = race.seed;
            v.role = "a";
        }
        r.outcome = Outcome::Ok;
        return true;
    });
    if (r.outcome == Outcome::Ok && !committed) r = DuelStartResult{};
    return r;
}

DuelFinishResult SqliteStore::duel_finish(int64_t player, int64_t duel, int64_t score, double time,
                                          const std::string& ghost, int64_t now) {
    DuelFinishResult r;
    const bool committed = write([&](Conn& c) {
        // What the clock has decided goes first: a race finished too late finds its duel closed.
        if (!settle_all(c, now)) return false;
        Q q(c, "SELECT state, a, b, stake, a_score FROM duels WHERE id = ?1");
        const int found = q.num(1, duel).step();
        if (found < 0) return false;
        // Columns are read only when there is a row. A duel without an answerer has NULL in b,
        // which reads as 0, and SQLite numbers new rows from 1, so no registered player matches
        // it.
        const std::string state = found == 1 ? q.col_text(0) : std::string();
        const int64_t a = found == 1 ? q.col_num(1) : 0, b = found == 1 ? q.col_num(2) : 0;
        const int64_t stake = found == 1 ? q.col_num(3) : 0, a_score = found == 1 ? q.col_num(4) : 0;
        // A duel between two other players answers the same as one that does not exist.
        if (found == 0 || (a != player && b != player)) {
            r.outcome = Outcome::NotFound;
            return false;
        }
        if (a == player) {
            if (state != "racing_a") {
                // A second finish, or one after the deadline, ends here. Giving up the write also
                // undoes what settle_all did in it; those duels and weeks remain due, and the next
                // settling finds them again.
                r.outcome = Outcome::Refused;
                return false;
            }
            // No claim is made yet, since there is nothing to compare with. a_done starts the wait
            // for an answer that settle_all measures.
            if (!Q(c, "UPDATE duels SET state = 'open', a_score = ?1, a_time = ?2, a_ghost = ?3, a_done = ?4 "
                      "WHERE id = ?5")
                     .num(1, score)
                     .real(2, time)
                     .text(3, ghost)
                     .num(4, now)
                     .num(5, duel)
                     .run())
                return false;
            r.opened = true;
            r.outcome = Outcome::Ok;
            return true;
        }
        if (state != "racing_b") {
            r.outcome = Outcome::Refused;
            return false;
        }
        // The score alone decides; the time is stored but not compared. With 1200 from the opener,
        // an answer of 1500 gives "b", 900 gives "a" and 1200 gives "draw".
        const char* winner = score > a_score ? "b" : score < a_score ? "a" : "draw";
        if (!Q(c, "UPDATE duels SET state = 'done', b_score = ?1, b_time = ?2, b_ghost = ?3, b_done = ?4, winner = ?5 "
                  "WHERE id = ?6")
                 .num(1, score)
                 .real(2, time)
                 .text(3, ghost)
                 .num(4, now)
                 .text(5, winner)
                 .num(6, duel)
                 .run())
            return false;
        const int64_t prize = online::duel_prize(stake);
        if (std::string(winner) == "draw") {
            // The two sources have to differ, or the UNIQUE column would drop the second player's
            // claim. Each side gets its own stake back.
            if (!owe(c, a, stake, "duel_draw", source(duel, "draw_a"), now) ||
                !owe(c, b, stake, "duel_draw", source(duel, "draw_b"), now))
                return false;
            r.result = "draw";
            r.prize = stake;
        } else {
            const int64_t to = std::string(winner) == "a" ? a : b;
            if (!owe(c, to, prize, "duel_win", source(duel, "win"), now)) return false;
            // Only the answerer gets this far, so the result is told from b's side: "lose" with a
            // prize of 0 when the claim went to the opener.
            r.result = to == b ? "win" : "lose";
            r.prize = to == b ? prize : 0;
        }
        r.rival = name_of(c, a);
        r.rival_score = a_score;
        r.outcome = Outcome::Ok;
        return true;
    });
    if (r.outcome == Outcome::Ok && !committed) r = DuelFinishResult{};
    return r;
}

DuelListResult SqliteStore::duel_list(int64_t player, int limit) {
    DuelListResult r;
    Lease l = lease();
    if (!l) return r;
    // The left join keeps duels that nobody has answered, whose second name is NULL. The limit
    // applies before the loop skips unfinished races, so the list can be shorter than the limit
    // even when older duels exist.
    Q q(*l, "SELECT d.id, d.stake, d.state, d.a, d.b, d.a_score, d.b_score, d.winner, pa.name, pb.name "
            "FROM duels d JOIN online_players pa ON pa.id = d.a LEFT JOIN online_players pb ON pb.id = d.b "
            "WHERE d.a = ?1 OR d.b = ?1 ORDER BY d.id DESC LIMIT ?2");
    q.num(1, player).num(2, limit);
    int s;
    while ((s = q.step()) == 1) {
        DuelView v;
        v.id = q.col_num(0);
        v.stake = q.col_num(1);
        const std::string state = q.col_text(2);
        const bool mine_a = q.col_num(3) == player;
        // The viewer's own race not finished yet is not history.
        if ((mine_a && state == "racing_a") || (!mine_a && state == "racing_b")) continue;
        v.role = mine_a ? "a" : "b";
        // Columns 5 and 6 are the scores of a and b; swapping them by role puts the viewer's own
        // score first.
        const int own = mine_a ? 5 : 6, other = mine_a ? 6 : 5;
        // A score that was never set is NULL and leaves the field at its default, rather than
        // being read as a real score of 0.
        if (!q.col_null(own)) v.score = q.col_num(own);
        if (!q.col_null(other)) v.rival_score = q.col_num(other);
        v.rival = mine_a ? (q.col_null(9) ? std::string() : q.col_text(9)) : q.col_text(8);
        // After the skip above, 'racing_b' can only be met by the opener, who is waiting for the
        // other side to finish.
        if (state == "open") v.result = "open";
        else if (state == "racing_b") v.result = "playing_b";
        else if (state == "expired") v.result = "expired";
        else {
            const std::string w = q.col_text(7);
            v.result = w == "draw" ? "draw" : (w == "a") == mine_a ? "win" : "lose";
        }
        r.duels.push_back(std::move(v));
    }
    if (s != 0) return DuelListResult{};
    r.outcome = Outcome::Ok;
    return r;
}

// ---------------------------------------------------------------- the league

Outcome SqliteStore::league_join(int64_t player, const std::string& week, int64_t now) {
    Outcome out = Outcome::Failed;
    const bool committed = write([&](Conn& c) {
        // A player who already has a row for the week is refused before a group is chosen, so
        // joining twice cannot take a second place.
        Q had(c, "SELECT 1 FROM league_members WHERE week = ?1 AND player = ?2");
        const int h = had.text(1, week).num(2, player).step();
        if (h < 0) return false;
        if (h == 1) {
            out = Outcome::Refused;
            return false;
        }
        // The first group of the week with room, else a new one.
        Q room(c, "SELECT grp FROM league_members WHERE week = ?1 GROUP BY grp HAVING COUNT(*) < ?2 ORDER BY grp LIMIT 1");
        const int rs = room.text(1, week).num(2, online::GROUP_SIZE).step();
        if (rs < 0) return false;
        int64_t grp = 0;
        if (rs == 1) {
            grp = room.col_num(0);
        } else {
            // Groups count from 1 within each week: with no members yet the maximum reads as 0 and
            // the first group becomes 1. With groups 1 and 2 full, the next is 3.
            Q top(c, "SELECT COALESCE(MAX(grp), 0) FROM league_members WHERE week = ?1");
            if (top.text(1, week).step() != 1) return false;
            grp = top.col_num(0) + 1;
        }
        // best and ghost are left to their defaults, 0 and an empty text, which marks a member who
        // has not raced.
        if (!Q(c, "INSERT INTO league_members(week, player, grp, joined) VALUES(?1, ?2, ?3, ?4)")
                 .text(1, week)
                 .num(2, player)
                 .num(3, grp)
                 .num(4, now)
                 .run())
            return false;
        out = Outcome::Ok;
        return true;
    });
    // Only an Ok whose commit failed is turned into Failed; Refused passes through as it is.
    if (out == Outcome::Ok && !committed) out = Outcome::Failed;
    return out;
}

LeagueView SqliteStore::league_view(int64_t player, const std::string& week) {
    LeagueView v;
    Lease l = lease();
    if (!l) return v;
    Q me(*l, "SELECT grp FROM league_members WHERE week = ?1 AND player = ?2");
    const int s = me.text(1, week).num(2, player).step();
    if (s < 0) return v;
    if (s == 0) {
        // The first group of the week with room, as league_join picks it; none: a new group.
        Q room(*l, "SELECT COUNT(*) FROM league_members WHERE week = ?1 GROUP BY grp HAVING COUNT(*) < ?2 "
                   "ORDER BY grp LIMIT 1");
        const int rs = room.text(1, week).num(2, online::GROUP_SIZE).step();
        if (rs < 0) return v;
        // The query gives one row per group with room, holding its member count. No row means the
        // next player would start an empty group, hence 0.
        v.open_members = rs == 1 ? static_cast<int>(room.col_num(0)) : 0;
        v.outcome = Outcome::Ok;
        return v;
    }
    v.outcome = Outcome::Ok;
    v.joined = true;
    bool ok = false;
    v.group = group_rows(*l, week, me.col_num(0), &ok);
    // Ok and joined were set before the group was read, so a fresh view is returned to take both
    // back.
    if (!ok) return LeagueView{};
    return v;
}

LeagueFinishResult SqliteStore::league_finish(int64_t player, const std::string& week, int64_t score,
                                              const std::string& ghost, int64_t now) {
    LeagueFinishResult r;
    const bool committed = write([&](Conn& c) {
        Q me(c, "SELECT grp, best FROM league_members WHERE week = ?1 AND player = ?2");
        const int s = me.text(1, week).num(2, player).step();
        if (s < 0) return false;
        if (s == 0) {
            r.outcome = Outcome::NotFound;
            return false;
        }
        const int64_t grp = me.col_num(0), best = me.col_num(1);
        // An equal score does not count as better. It keeps the earlier best_at, and with it the
        // member's place ahead of others who reached that score later. As best starts at 0, a
        // score of 0 is never stored.
        r.better = score > best;
        if (r.better &&
            !Q(c, "UPDATE league_members SET best = ?1, best_at = ?2, ghost = ?3 WHERE week = ?4 AND player = ?5")
                 .num(1, score)
                 .num(2, now)
                 .text(3, ghost)
                 .text(4, week)
                 .num(5, player)
                 .run())
            return false;
        r.best = std::max(score, best);
        bool ok = false;
        // The group is read after the update and inside the same write, so the rank already takes
        // the new best into account.
        const std::vector<LeagueMemberRow> rows = group_rows(c, week, grp, &ok);
        if (!ok) return false;
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].player == player) r.rank = static_cast<int>(i) + 1;
        r.outcome = Outcome::Ok;
        return true;
    });
    if (r.outcome == Outcome::Ok && !committed) r = LeagueFinishResult{};
    return r;
}

}  // namespace zb::server
