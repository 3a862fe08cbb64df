/*
 * Keeps the player's leaderboard entries and cloud save in step with the backend. Scores wait in
 * the profile's pending map until flush() uploads them one after another; profile changes start a
 * timer that ends in push(). Both paths, and fetch(), go through _identify(), which merges
 * simultaneous requests into one identification. No push happens until synced_ is set, which
 * follows the first look at the cloud copy, an answered restore offer or a reset. The flags
 * flushing_, syncing_ and pushing_ keep one run of each kind in flight, and callbacks test a life
 * handle before touching the board.
 */
#include "services/board.h"

#include <algorithm>
#include <cmath>

#include "data/cat.h"
#include "data/save.h"
#include "platform/core/clock.h"
#include "platform/core/crypto.h"
#include "services/backend.h"
#include "services/board_week.h"
#include "services/device_secret.h"

namespace zb {

using nlohmann::json;

namespace {
// A whole number from a JSON member of the cloud record; `def` when missing or not a number.
int64_t int_member(const json& obj, const char* key, int64_t def) {
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_number()) return def;
    if (it->is_number_integer()) return it->get<int64_t>();
    const double d = it->get<double>();
    if (!std::isfinite(d) || std::fabs(d) > 9.0e15) return def;
    return static_cast<int64_t>(d);
}
}  // namespace

// The board keeps references to the profile and the backend, so both must outlive it; the
// destructor still uses the profile to disconnect.
Board::Board(Save& save, Backend& backend, Options opts) : save_(save), backend_(backend), opts_(std::move(opts)) {
    changed_conn_ = save_.changed.connect([this] { _on_changed(); }, life_.handle());
    // The start sync waits 2.5 s of real time, paused or not.
    _rt().after(START_WAIT, [this] { sync_startup(); }, TimeMode::Real, life_.handle());
}

Board::~Board() {
    save_.changed.disconnect(changed_conn_);
    if (push_timer_) _rt().cancel(push_timer_);
}

Runtime& Board::_rt() const { return opts_.runtime ? *opts_.runtime : Runtime::main(); }
int64_t Board::_now() const { return (opts_.clock ? *opts_.clock : Clock::get()).unix_time(); }

// A test tool stays off the network unless it names a test device; otherwise the access key
// decides.
bool Board::enabled() const {
    if (test_device.empty() && opts_.test_tool) return false;
    return backend_.has_key();
}

std::string Board::week_id() const { return week_id_at(_now()); }

// Sources in order of preference: the test device, the platform's identifier, then a random one
// kept in the profile. The platform identifier is salted and hashed, so it is not sent as it is,
// and cut to 32 digits, 34 characters with the prefix. The prefixes "d_" and "r_" keep the two
// kinds apart.
std::string Board::device_key() {
    if (!test_device.empty()) return test_device;
    if (opts_.device_id) {
        std::optional<std::string> id = opts_.device_id();
        if (id && !id->empty()) return "d_" + crypto::sha256_hex(*id + opts_.salt).substr(0, 32);
    }
    if (save_.uid.empty()) {
        // Not derived from anything the machine's other users share: a fresh identifier, kept.
        save_.uid = Backend::generate_id();
        // The generator failed. Nothing is saved, so the next call tries again, and _identify()
        // treats the empty key as a failed identification.
        if (save_.uid.empty()) return "";
        save_.save();
    }
    return "r_" + save_.uid;
}

std::optional<RestoreOffer> Board::offer() const {
    if (!offer_) return std::nullopt;
    return RestoreOffer{int_member(*offer_, "runs", 0), int_member(*offer_, "best", 0), int_member(*offer_, "cash", 0)};
}

// ---------------------------------------------------------------- identity

void Board::_identify(std::function<void(bool)> done) {
    if (!enabled()) return done(false);
    if (backend_.identified()) return done(true);
    id_waiters_.push_back(std::move(done));
    if (identifying_) return;  // the one in flight answers every waiter
    identifying_ = true;
    const std::string key = device_key();  // a first identifier saves the profile: calls made meanwhile queue
    LifeHandle me = life_.handle();
    auto finish = [this, me, key](std::optional<Backend::Identity> id) {
        if (!me.alive()) return;
        identifying_ = false;
        // Kept with the device's settings, never in the cloud text: a backend that issues its
        // own secret (one that was shown none) is followed.
        if (id && !id->new_secret.empty()) keep_issued_secret(save_, key, id->new_secret);
        std::vector<std::function<void(bool)>> waiters;
        // Swapped out because a waiter may call _identify() again: with identifying_ already
        // false, that call joins a new list and starts a new attempt instead of growing the list
        // being walked.
        waiters.swap(id_waiters_);
        for (auto& w : waiters)
            if (w) w(id.has_value());
    };
    if (key.empty()) return finish(std::nullopt);
    // The install's secret for this key, on the disk before it is first sent, so that an
    // identification whose answer is lost is made again with it; one the profile could not keep
    // is not sent (this identification fails, the next tries again).
    const std::string secret = device_secret(save_, key);
    if (secret.empty()) return finish(std::nullopt);
    backend_.identify(SERVICE, key, secret, finish);
}

// ---------------------------------------------------------------- leaderboards

void Board::_new_week_check() {
    const std::string w = week_id();
    if (save_.board_week == w) return;
    save_.board_week = w;
    save_.board_sent.erase(WEEKLY);
    save_.board_pending.erase(WEEKLY);
    save_.save();
}

void Board::submit(int64_t score, double time, int64_t stars) {
    // Zero, negative and implausibly high scores are ignored before the profile is touched.
    if (!enabled() || score <= 0 || score > MAX_PLAUSIBLE) return;
    _new_week_check();
    bool made = false;
    // The boards are judged separately. With 5000 sent to the all-time board and 3000 to the
    // weekly one, a score of 4000 is queued for the weekly board alone. A score equal to the one
    // sent or pending is not queued again.
    for (const char* b : {ALL_TIME, WEEKLY}) {
        auto sent = save_.board_sent.find(b);
        if (sent != save_.board_sent.end() && score <= sent->second) continue;
        auto pending = save_.board_pending.find(b);
        if (pending != save_.board_pending.end() && pending->second.score >= score) continue;
        BoardEntry e;
        e.score = score;
        e.car = std::string(Cat::car(save_.car).id);
        e.city = save_.city;
        // 83.7 becomes 83; NaN, infinite, zero and negative times become 0. The cap at 1.0e9 keeps
        // the cast within range.
        e.time = std::isfinite(time) && time > 0 ? static_cast<int64_t>(std::min(time, 1.0e9)) : 0;
        e.stars = stars;
        save_.board_pending[b] = e;
        made = true;
    }
    if (!made) return;
    // Saved before the upload starts, so an entry whose upload fails stays in the profile for a
    // later flush.
    save_.save();
    flush();
}

// done means that this call has nothing further to do, not that everything was uploaded: it also
// runs after a failure, and at once when another flush is already going.
void Board::flush(std::function<void()> done) {
    if (!enabled() || flushing_ || save_.board_pending.empty()) {
        if (done) done();
        return;
    }
    flushing_ = true;
    LifeHandle me = life_.handle();
    _identify([this, me, done](bool ok) {
        if (!me.alive()) return;
        if (!ok) {
            flushing_ = false;
            if (done) done();
            return;
        }
        // Checked again because the week may have turned since the entries were queued or while
        // identification was under way.
        _new_week_check();
        std::vector<std::string> boards;
        // The names are copied because uploads erase from the pending map as they succeed.
        for (const auto& [b, e] : save_.board_pending) boards.push_back(b);
        _upload(std::move(boards), 0, done);
    });
}

// Sends the entry at index i and calls itself with i + 1 from the answer, so uploads run strictly
// one at a time. Reaching the end, or a failure, clears flushing_.
void Board::_upload(std::vector<std::string> boards, size_t i, std::function<void()> done) {
    // An entry dropped meanwhile (a week change at a submit) is passed over.
    while (i < boards.size() && !save_.board_pending.count(boards[i])) ++i;
    if (i >= boards.size()) {
        flushing_ = false;
        if (done) done();
        return;
    }
    const std::string board = boards[i];
    // A copy: the pending entry may be replaced or erased before the answer arrives, and the
    // answer must be judged against what was sent.
    const BoardEntry e = save_.board_pending.at(board);
    const std::map<std::string, std::string> props = {
        {"name", save_.player_name},       {"car", e.car}, {"city", e.city}, {"time", std::to_string(e.time)},
        {"stars", std::to_string(e.stars)},
    };
    LifeHandle me = life_.handle();
    backend_.add_entry(board, static_cast<double>(e.score), props,
                       [this, me, boards = std::move(boards), i, board, e, done](bool ok) mutable {
                           if (!me.alive()) return;
                           // The first failure ends the flush; this entry and those after it stay
                           // pending.
                           if (!ok) {
                               flushing_ = false;
                               if (done) done();
                               return;
                           }
                           int64_t& sent = save_.board_sent[board];
                           // The mark does not go down, whatever order scores are confirmed in.
                           sent = std::max(sent, e.score);
                           auto p = save_.board_pending.find(board);
                           // A higher score put there while this one was on its way stays pending.
                           if (p != save_.board_pending.end() && p->second.score <= e.score) save_.board_pending.erase(p);
                           save_.save();
                           // If 4500 was queued while 4000 was being sent, 4500 stays pending, but
                           // this run moves on to the next board and leaves it to a later flush.
                           _upload(std::move(boards), i + 1, done);
                       });
}

// Two reads in a row: the board's first page, then the player's own entry, which may lie beyond
// that page. A failure before the page arrives gives a default BoardPage.
void Board::fetch(const std::string& board, std::function<void(BoardPage)> done) {
    if (!enabled()) return done(BoardPage{});
    LifeHandle me = life_.handle();
    _identify([this, me, board, done](bool ok) {
        if (!me.alive()) return;
        if (!ok) return done(BoardPage{});
        backend_.read_entries(board, std::nullopt, [this, me, board, done](std::optional<std::vector<BackendEntry>> page) {
            if (!me.alive()) return;
            if (!page) return done(BoardPage{});
            BoardPage out;
            const std::optional<int64_t> alias = backend_.alias_id();
            for (const BackendEntry& e : *page) {
                BoardRow r;
                // Backend positions count from 0 and shown ones from 1, so position 0 becomes 1.
                r.pos = e.position + 1;
                r.score = static_cast<int64_t>(e.score);
                r.mine = alias && e.alias == *alias;
                auto n = e.props.find("name");
                r.name = n != e.props.end() ? n->second : NO_NAME;
                out.rows.push_back(std::move(r));
            }
            // Without an alias there is no own entry to ask for, and the page is complete as it
            // stands.
            if (!alias) {
                out.ok = true;
                return done(std::move(out));
            }
            backend_.read_entries(board, *alias,
                                  [me, done, out = std::move(out)](std::optional<std::vector<BackendEntry>> own) mutable {
                                      if (!me.alive()) return;
                                      // A failed or empty second read leaves out.me unset but
                                      // still delivers the page as ok.
                                      if (own && !own->empty()) {
                                          BoardRow r;
                                          r.pos = own->front().position + 1;
                                          r.score = static_cast<int64_t>(own->front().score);
                                          r.mine = true;
                                          out.me = r;
                                      }
                                      out.ok = true;
                                      done(std::move(out));
                                  });
        });
    });
}

// ---------------------------------------------------------------- cloud save

void Board::sync_startup() {
    if (!enabled() || synced_ || syncing_ || offer_) return;
    syncing_ = true;
    LifeHandle me = life_.handle();
    _identify([this, me](bool ok) {
        if (!me.alive()) return;
        if (!ok) {
            syncing_ = false;
            return;
        }
        backend_.save_request("GET", "/", json::object(), [this, me](int status, const json& body) {
            if (!me.alive()) return;
            syncing_ = false;
            auto saves = body.find("saves");
            // synced_ stays false here, so nothing is pushed, and the next profile change starts
            // the look again.
            if (status != 200 || saves == body.end() || !saves->is_array()) return;
            const json* found = nullptr;
            int64_t found_id = 0;
            // The loop does not stop at a match: if several saves bear the name, the last one with
            // an integer id is used.
            for (const json& s : *saves) {
                if (!s.is_object()) continue;
                auto name = s.find("name");
                auto id = s.find("id");
                if (name == s.end() || !name->is_string() || *name != CLOUD_NAME) continue;
                if (id == s.end() || !id->is_number_integer()) continue;
                found = &s;
                found_id = id->get<int64_t>();
            }
            if (!found) {
                cloud_id_ = 0;
                synced_ = true;
            } else {
                cloud_id_ = found_id;
                auto content = found->find("content");
                bool richer = false;
                if (content != found->end() && content->is_object()) {
                    auto cfg = content->find("cfg");
                    // Runs decide which copy is fuller: 40 in the cloud against 12 here raises an
                    // offer, while 12 against 12 does not and the local profile is pushed over the
                    // cloud copy. A copy without a config text could not be restored, so it is not
                    // offered.
                    richer = int_member(*content, "runs", 0) > save_.runs && cfg != content->end() &&
                             cfg->is_string() && !cfg->get_ref<const std::string&>().empty();
                }
                if (richer) {
                    // A copy, since the answer's body is only lent to this callback. synced_ stays
                    // false while the offer is open, which blocks push() from overwriting the copy
                    // on offer.
                    offer_ = *content;
                    restore_offered.emit(*offer());
                    return;
                }
                synced_ = true;
            }
            push();
        });
    });
}

bool Board::accept_restore() {
    if (!offer_) return false;
    auto cfg = offer_->find("cfg");
    // Copied out first, because cfg points into the offer that the next line destroys.
    const std::string text = cfg != offer_->end() && cfg->is_string() ? cfg->get<std::string>() : "";
    offer_.reset();
    // While this is set, _on_changed() ignores the changes that applying the text raises, so the
    // restore does not schedule a push of its own.
    applying_ = true;
    const bool ok = !text.empty() && save_.apply_cloud_text(text);
    applying_ = false;
    if (ok) {
        // The restored profile is the cloud copy: nothing to push back until it changes.
        last_pushed_ = crypto::sha256_hex(save_.cloud_text());
        synced_ = true;
    }
    // On failure synced_ is still false and the offer is gone, so the next change looks at the
    // cloud again.
    return ok;
}

// cloud_id_ was stored before the offer was made, so this push updates the declined save in place
// with the local profile.
void Board::decline_restore() {
    offer_.reset();
    synced_ = true;
    push();
}

void Board::after_reset() {
    offer_.reset();
    // Forgetting the last hash makes the push go out even if the text equals the one pushed last.
    last_pushed_.clear();
    synced_ = true;
    push();
}

void Board::push() {
    if (!enabled() || !synced_ || pushing_) return;
    const std::string text = save_.cloud_text();
    const std::string hash = crypto::sha256_hex(text);
    // Nothing changed since the last accepted push, so repeated calls cost a hash and no request.
    if (hash == last_pushed_) return;
    pushing_ = true;
    // Built now, so that the text sent is the one hashed above even if the profile changes during
    // identification. The counts stand beside the text because sync_startup() and offer() read
    // them without applying it.
    const json body = {{"name", CLOUD_NAME},
                       {"content", {{"v", 1}, {"runs", save_.runs}, {"best", save_.best}, {"cash", save_.cash}, {"cfg", text}}}};
    LifeHandle me = life_.handle();
    _identify([this, me, hash, body](bool ok) {
        if (!me.alive()) return;
        if (!ok) {
            pushing_ = false;
            return;
        }
        // Id 0 stands for no known save, which is why an answer to a create must bring an id above
        // 0.
        const bool create = cloud_id_ == 0;
        const std::string path = create ? "/" : "/" + std::to_string(cloud_id_);
        backend_.save_request(create ? "POST" : "PATCH", path, body, [this, me, hash, create](int status, const json& ans) {
            if (!me.alive()) return;
            pushing_ = false;
            if (status == 404) {
                cloud_id_ = 0;  // gone from the backend: the next push creates it anew
                return;
            }
            // After a failure last_pushed_ keeps its old value, so the next push() sends the text
            // again.
            if (status != 200) return;
            if (create) {
                // A create that names no save is a failed one: counting it pushed would create
                // another save at the next change.
                auto s = ans.find("save");
                if (s == ans.end() || !s->is_object()) return;
                auto id = s->find("id");
                if (id == s->end() || !id->is_number_integer() || id->get<int64_t>() <= 0) return;
                cloud_id_ = id->get<int64_t>();
            }
            last_pushed_ = hash;
        });
    });
}

// Pushes at once without waiting for the timer, which may still be pending; when it fires it sends
// nothing if the text is still the one accepted.
void Board::on_app_paused() {
    push();
    flush();
}

void Board::_on_changed() {
    if (!enabled() || applying_) return;
    // The first look at the cloud has not succeeded yet. It is tried again here, and it ends in a
    // push of its own unless it raises an offer.
    if (!synced_) {
        sync_startup();
        return;
    }
    // A burst of changes ends in one push, PUSH_GAP after the first of them, carrying the profile
    // as it is by then.
    if (push_timer_) return;  // later changes do not restart it
    LifeHandle me = life_.handle();
    push_timer_ = _rt().after(
        PUSH_GAP,
        [this, me] {
            if (!me.alive()) return;
            // Cleared before push(), so that a later change can start a new timer.
            push_timer_ = 0;
            push();
        },
        TimeMode::Game, life_.handle());
}

}  // namespace zb
