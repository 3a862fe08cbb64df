/*
 * Speaks to the online service in JSON over HTTP: duels, the league, claims of money and the word
 * lists for names. Calls that need a token go through _call, which gets one from _ensure_token,
 * sends by _http and _send, and registers anew once when the token is refused. The read_ methods
 * turn answers into bounded, cleaned values for the screens and races. Stakes and fees leave the
 * profile after the service accepts them, and money arrives as claims whose ids the profile keeps.
 * Callbacks check a life handle first, so a reply that comes after the client is destroyed is
 * dropped.
 */
#include "services/online.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "data/cat.h"
#include "data/name_rules.h"
#include "data/save.h"
#include "data/utf8.h"
#include "game/world/run_book.h"
#include "platform/app/runtime.h"
#include "platform/core/clock.h"
#include "platform/core/json_in.h"
#include "services/device_secret.h"

namespace zb {

using json = nlohmann::json;

// ---------------------------------------------------------------- reading JSON

namespace json_read {

// Gives a value only for a JSON number without a fraction: 5 and 5.0 both give 5, while 5.5, the
// text "5", true and null give nothing.
std::optional<int64_t> whole(const json& v) {
    if (v.is_number_integer()) return v.get<int64_t>();
    if (v.is_number_unsigned()) {
        const uint64_t u = v.get<uint64_t>();
        if (u > uint64_t(std::numeric_limits<int64_t>::max())) return std::nullopt;
        return int64_t(u);
    }
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // Within the doubles that hold every integer exactly.
        if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) > 9007199254740992.0) return std::nullopt;
        return int64_t(d);
    }
    return std::nullopt;
}

// The pointer leads into obj itself, so it holds only while obj lives unchanged. A value that is
// no object gives null, which lets callers pass an answer of whatever shape. A member holding JSON
// null is still found.
const json* member(const json& obj, const char* key) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

// A missing key and a value that is not a whole number are treated alike, so one malformed field
// costs only itself and not the whole answer.
int64_t whole_or(const json& obj, const char* key, int64_t fallback) {
    const json* m = member(obj, key);
    if (!m) return fallback;
    return whole(*m).value_or(fallback);
}

// Numbers are not converted: a member holding 12 gives the fallback, not "12".
std::string text_or(const json& obj, const char* key, const std::string& fallback) {
    const json* m = member(obj, key);
    if (!m || !m->is_string()) return fallback;
    return m->get<std::string>();
}

bool bool_or(const json& obj, const char* key, bool fallback) {
    const json* m = member(obj, key);
    if (!m || !m->is_boolean()) return fallback;
    return m->get<bool>();
}

// Keeps the low 32 bits, so a seed outside that range still maps to the same value each time: -1
// gives 4294967295 and 4294967296 gives 0. A float loses its fraction first; a value that is no
// number gives 0.
uint32_t seed32(const json& v) {
    if (v.is_number_integer()) return static_cast<uint32_t>(static_cast<uint64_t>(v.get<int64_t>()));
    if (v.is_number_unsigned()) return static_cast<uint32_t>(v.get<uint64_t>());
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // The bound lies just under 2^63, about 9.22e18. Converting a double beyond the range of
        // int64_t is undefined, so such a value has to be turned away before the cast.
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) return 0;
        return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(std::trunc(d))));
    }
    return 0;
}

// Compact output on one line. Invalid UTF-8 inside a string is replaced; with the library's
// default handler it would throw.
std::string dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

std::optional<json> parse_object(std::string_view text, bool* refused) {
    return json_in::parse_object(text, Online::ANSWER_MAX, refused);
}

}  // namespace json_read

using json_read::bool_or;
using json_read::member;
using json_read::text_or;
using json_read::whole;
using json_read::whole_or;

// ---------------------------------------------------------------- texts

namespace {
// Direction marks, embeddings, overrides and isolates can reorder the text around a name, and the
// line and paragraph separators can break its line. U+FFFD is the usual mark for bytes that could
// not be decoded.
bool is_bidi_or_control(uint32_t c) {
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return true;
    return c == 0x200E || c == 0x200F || c == 0x061C || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069) || c == 0x2028 || c == 0x2029 || c == 0xFFFD;
}
}  // namespace

// Reads at most the first 1024 bytes, which bounds the work on a very long text. The cut to
// NAME_CHARS comes last, so characters removed earlier do not use up the name's length.
std::string Online::clean_name(std::string_view raw) {
    std::string out;
    for (uint32_t c : utf8::decode(raw.substr(0, 4 * 256)))
        if (!is_bidi_or_control(c)) utf8::append(out, c);
    return utf8::cut(NameRules::clean(out), NAME_CHARS);
}

// Both stakes less the cut, rounded down: a stake of 25 at a cut of 0.07 gives 25 * 2 * 9300 /
// 10000 = 46.5, paid as 46. A cut that is negative or not finite counts as 0.
int64_t Online::winnings(int64_t stake, double cut) {
    if (stake <= 0) return 0;
    if (!std::isfinite(cut) || cut < 0) cut = 0;
    // In hundredths of a percent, so 0.07 is exactly 700 and 500 pays 930.
    int64_t bp = std::llround(cut * 10000.0);
    // A cut of 1.0 becomes 9999, that is 99.99 percent, so a stake of 5,000 still pays 1 instead
    // of 0.
    bp = std::clamp<int64_t>(bp, 0, 9999);
    // Stakes are small; the product stays far inside 64 bits for any stake below 4.6e14.
    const int64_t s = std::min<int64_t>(stake, 100'000'000'000LL);
    return s * 2 * (10000 - bp) / 10000;
}

// ---------------------------------------------------------------- answers

LeagueStatus Online::read_league(const json& d) {
    // Fields are read one by one with their own fallbacks, so a partial answer still gives a
    // usable status. Negative amounts become 0, and the limits of 64 bound the prizes and the
    // group.
    LeagueStatus s;
    // The week may come as text or as a whole number: "2900" and 2900 both end as "2900", the type
    // that league_finish takes.
    s.week = text_or(d, "week");
    if (s.week.empty())
        if (auto w = member(d, "week"); w && whole(*w)) s.week = std::to_string(*whole(*w));
    s.city = text_or(d, "city");
    s.car = text_or(d, "car");
    if (const json* sd = member(d, "seed")) s.seed = json_read::seed32(*sd);
    s.ends = whole_or(d, "ends", 0);
    s.now = whole_or(d, "now", 0);
    if (const json* p = member(d, "prizes"); p && p->is_array())
        for (const json& v : *p) {
            if (s.prizes.size() >= 64) break;
            // An unreadable prize is kept as 0 and not skipped, so the prizes after it keep their
            // places in the list.
            s.prizes.push_back(std::max<int64_t>(0, whole(v).value_or(0)));
        }
    s.joined = bool_or(d, "joined", false);
    s.fee = std::max<int64_t>(0, whole_or(d, "fee", 0));
    if (const json* g = member(d, "group"); g && g->is_array())
        for (const json& m : *g) {
            if (s.group.size() >= 64) break;
            if (!m.is_object()) continue;
            LeagueMember lm;
            lm.name = clean_name(text_or(m, "name"));
            lm.best = std::max<int64_t>(0, whole_or(m, "best", 0));
            lm.me = bool_or(m, "me", false);
            s.group.push_back(std::move(lm));
        }
    // A size outside 1 to 64 falls back to 8: 0, -3 and 65 all give 8.
    const int64_t size = whole_or(d, "size", 8);
    s.size = size > 0 && size <= 64 ? size : 8;
    // Of the rivals' runs, only what a race reads ({name, ghost} texts), not the answer's values.
    if (const json* g = member(d, "ghosts"); g && g->is_array())
        for (const json& r : *g) {
            // An entry that is no object stays in the list as {}, and match_config later reads its
            // missing ghost as an empty text.
            json kept = json::object();
            if (r.is_object())
                for (const char* key : {"name", "ghost"})
                    if (const json* v = member(r, key); v && v->is_string()) kept[key] = *v;
            s.ghosts.push_back(std::move(kept));
        }
    return s;
}

DuelEntry Online::read_duel_entry(const json& d) {
    DuelEntry e;
    e.duel = whole_or(d, "duel", 0);
    e.role = text_or(d, "role");
    e.car = text_or(d, "car");
    e.city = text_or(d, "city");
    if (const json* sd = member(d, "seed")) e.seed = json_read::seed32(*sd);
    // Without a rival object the entry has no rival at all, which is not the same as a rival with
    // a score of 0. duel_start carries the difference into the profile as has_rival.
    if (const json* r = member(d, "rival"); r && r->is_object()) {
        DuelRival dr;
        dr.name = clean_name(text_or(*r, "name"));
        dr.score = std::max<int64_t>(0, whole_or(*r, "score", 0));
        dr.ghost = text_or(*r, "ghost");
        e.rival = std::move(dr);
    }
    return e;
}

DuelList Online::read_duel_list(const json& d) {
    DuelList l;
    if (const json* st = member(d, "stakes"); st && st->is_array())
        for (const json& v : *st) {
            const std::optional<int64_t> n = whole(v);
            // Stakes of zero or less are left out because duel_start would refuse them; at most 16
            // are kept, in the order given.
            if (n && *n > 0 && l.stakes.size() < 16) l.stakes.push_back(*n);
        }
    if (const json* c = member(d, "cut"); c && c->is_number()) {
        const double cut = c->get<double>();
        // Held below 1, in step with the limit of 9999 in winnings(). If the answer has no finite
        // number here, the cut that DuelList starts with stays.
        if (std::isfinite(cut)) l.cut = std::clamp(cut, 0.0, 0.9999);
    }
    if (const json* ds = member(d, "duels"); ds && ds->is_array())
        for (const json& r : *ds) {
            if (l.duels.size() >= 100) break;
            // Entries that are no objects are passed over and do not count towards the 100 rows.
            if (!r.is_object()) continue;
            DuelRow row;
            row.result = utf8::cut(text_or(r, "result"), 24);
            row.rival = clean_name(text_or(r, "rival"));
            // The two scores stay empty when missing or not whole, so an unknown score can be told
            // from a real 0.
            if (const json* s = member(r, "score")) row.score = whole(*s);
            if (const json* s = member(r, "rival_score")) row.rival_score = whole(*s);
            row.stake = std::max<int64_t>(0, whole_or(r, "stake", 0));
            l.duels.push_back(std::move(row));
        }
    return l;
}

// Takes only seed, city and car from the record, names that the duel and league answers share, so
// either kind of record serves. The ghosts are expected in the {name, ghost} form that read_league
// keeps.
MatchConfig Online::match_config(const json& record, const json& ghosts) {
    MatchConfig cfg;
    cfg.active = true;
    if (const json* sd = member(record, "seed")) cfg.seed = json_read::seed32(*sd);
    const std::string city = text_or(record, "city");
    // A city the catalogue lacks never reaches the theme: the first city then.
    cfg.city = Cat::has_city_row(city) ? city : std::string(Cat::CITIES[0].id);
    cfg.car = text_or(record, "car");
    if (!ghosts.is_array()) return cfg;
    for (const json& g : ghosts) {
        if (cfg.ghosts.size() >= 16) break;
        const std::string text = g.is_object() ? text_or(g, "ghost") : std::string();
        GhostTrack t = GhostTrack::decode(text);
        // With fewer than two samples there is no movement to replay. Tracks skipped here do not
        // count towards the 16.
        if (t.size() < 2) continue;
        cfg.ghosts.push_back({clean_name(g.is_object() ? text_or(g, "name") : ""), std::move(t)});
    }
    return cfg;
}

// ---------------------------------------------------------------- the client

Online::Online(Deps deps) : deps_(std::move(deps)) {}
Online::~Online() = default;

// Puts fn off until after the present call. A hook in deps_ replaces the runtime, for instance to
// control the timing, and receives fn without the life handle.
void Online::_defer(std::function<void()> fn) {
    if (deps_.defer) deps_.defer(std::move(fn));
    else Runtime::main().next_frame(std::move(fn), life_.handle());
}

// Errors found before a request goes out are answered here, so the callback does not run inside
// the call that asked and the caller can finish its own set-up first. The result is moved out when
// the callback runs, so the deferred function is good for one run.
void Online::_answer_later(Done done, OnlineResult r) {
    if (!done) return;
    _defer([done = std::move(done), r = std::move(r)]() mutable { done(std::move(r)); });
}

// The arguments are read before the first request is scheduled. Trailing slashes are taken off the
// address because the paths added in _send begin with one; otherwise the joined address would hold
// two in a row.
void Online::start(const std::vector<std::string>& args) {
    NameRules::load_extra();
    for (const std::string& a : args) {
        if (a.rfind("online=", 0) == 0) url = a.substr(7);
        else if (a.rfind("device=", 0) == 0 && deps_.set_test_device) deps_.set_test_device(a.substr(7));
    }
    while (!url.empty() && url.back() == '/') url.pop_back();
    const bool backend = deps_.backend_on && deps_.backend_on();
    // One source is enough to go on. With only the backend, the word lists can still be fetched,
    // and the claims call ends with "off" without sending anything.
    if (!enabled() && !backend) return;
    // The handle is checked inside because a deps_.after hook is given no handle of its own,
    // unlike the runtime's timer; without the check a late timer would use a destroyed client.
    auto go = [this, h = life_.handle()] {
        if (!h.alive()) return;
        // Side by side: the word lists (which need no token), then the claims.
        fetch_bad_words();
        collect_claims();
    };
    if (deps_.after) deps_.after(START_WAIT, go);
    else Runtime::main().after(START_WAIT, go, TimeMode::Real, life_.handle());
}

// Sends one request and turns the reply into an OnlineResult. Only a delivered reply with status
// 200 that was not refused unread is ok. A 200 whose body simply is no JSON object still counts as
// ok, so the readers must cope with missing members.
void Online::_send(const std::string& method, const std::string& path, const std::string& body, Done done) {
    OnlineRequest req;
    req.method = method;
    req.url = url + path;
    req.headers = {"Content-Type: application/json", "Accept: application/json"};
    // Left out while no token is held, as in a first registration or a word list request made
    // before one.
    if (!token_.empty()) req.headers.push_back("Authorization: Bearer " + token_);
    req.body = method == "GET" ? std::string() : body;
    req.timeout = TIMEOUT;
    // The error "request" means that nothing was sent, for want of a transport or because it
    // declined. A failure after sending carries the service's own word or "net".
    OnlineResult fail;
    fail.error = "request";
    if (!deps_.transport) {
        _answer_later(std::move(done), std::move(fail));
        return;
    }
    auto h = life_.handle();
    // The callback is shared so that a transport refusing the request leaves it with us.
    auto shared = std::make_shared<Done>(std::move(done));
    const bool started = deps_.transport->send(req, [h, shared](const OnlineReply& rep) {
        // The caller's callback does not run in this case, so nothing may depend on it for
        // clean-up after the client's end.
        if (!h.alive()) return;
        OnlineResult r;
        // Status 0 stands for no reply at all, which _call can tell from a 401 and so does not
        // answer with a new registration.
        r.status = rep.transport_ok ? rep.status : 0;
        bool refused = false;
        std::optional<json> obj = rep.transport_ok ? json_read::parse_object(rep.body, &refused) : std::nullopt;
        if (obj) r.data = std::move(*obj);
        // An answer refused unread (nested too deep) is a failed call, whatever its status.
        r.ok = rep.transport_ok && rep.status == 200 && !refused;
        if (!r.ok) {
            // The body's error word when it has one (kept short and plain), else "net". Only a
            // plain value is written out as a word: a structured one says nothing to the player.
            const json* e = member(r.data, "error");
            std::string word;
            if (e && e->is_string()) word = utf8::cut(e->get<std::string>(), 32);
            else if (e && e->is_primitive() && !e->is_null()) word = utf8::cut(json_read::dump(*e), 32);
            r.error = word.empty() ? "net" : word;
        }
        if (*shared) (*shared)(std::move(r));
    });
    if (!started) _answer_later(std::move(*shared), std::move(fail));
}

// An empty body, or one that is no object, is written as {}, so a POST always carries a JSON
// object. For a GET, _send drops the text.
void Online::_http(const std::string& method, const std::string& path, const json& body, Done done) {
    const std::string text = body.is_object() && !body.empty() ? json_read::dump(body) : std::string("{}");
    _send(method, path, text, std::move(done));
}

// With a token in hand, done runs at once, inside this call; otherwise it waits in the queue, and
// one registration answers everyone there. Callers have to be ready for both.
void Online::_ensure_token(std::function<void(bool)> done) {
    if (!token_.empty()) {
        done(true);
        return;
    }
    // Queued before the test below, so the caller that starts the registration is answered
    // together with those that join while it is in flight.
    token_waiters_.push_back(std::move(done));
    if (registering_) return;  // the registration in flight answers every waiter
    registering_ = true;
    ++registrations_;
    json body = json::object();
    const std::string device = deps_.device_key ? deps_.device_key() : std::string();
    body["device"] = device;
    body["name"] = deps_.save ? deps_.save->player_name : std::string();
    // The install's secret for this key, on the disk before it is first sent: a registration
    // whose answer is lost is made again with the same one, and the key's player stays ours.
    const std::string secret_key = std::string(SECRET_PREFIX) + device;
    const std::string secret = deps_.save ? device_secret(*deps_.save, secret_key) : std::string();
    if (!secret.empty()) body["secret"] = secret;
    auto finish = [this, secret_key](OnlineResult r) {
        // Cleared before the waiters run: one of them may ask for a token again, and with the flag
        // still set it would wait for a registration that is already over.
        registering_ = false;
        // A service that issues its own secret (one that was shown none) is followed.
        if (r.ok && deps_.save) keep_issued_secret(*deps_.save, secret_key, text_or(r.data, "secret"));
        const std::string tok = r.ok ? text_or(r.data, "token") : std::string();
        // A token is a plain printable text; anything else is no token.
        bool good = !tok.empty() && tok.size() <= 256;
        // The token becomes part of a header line, so spaces, line breaks and control characters
        // must not get in. Bytes from 0x80 up fail one of the two tests whether char is signed or
        // not.
        for (char c : tok)
            if (c <= ' ' || c > '~') good = false;
        if (good) token_ = tok;
        std::vector<std::function<void(bool)>> waiters;
        // Swapped out before the walk, since a waiter may call _ensure_token and add to
        // token_waiters_; growing the vector under the loop would invalidate its iterators.
        waiters.swap(token_waiters_);
        for (auto& w : waiters) w(good);
    };
    // A secret the profile could not keep is not sent: this registration fails, the next tries.
    if (deps_.save && secret.empty()) return _answer_later(std::move(finish), OnlineResult{});
    _http("POST", REGISTER, body, std::move(finish));
}

// Carries a call through its stages: the check that the service is on, the token, the request, and
// after a 401 one more registration and one repeat. A call is thus sent at most twice.
void Online::_call(const std::string& method, const std::string& path, const json& body, Done done) {
    if (!enabled()) {
        OnlineResult r;
        r.error = "off";
        _answer_later(std::move(done), std::move(r));
        return;
    }
    // The registration must not wait for a token, as the token is what it brings.
    if (path == REGISTER) {
        _http(method, path, body, std::move(done));
        return;
    }
    auto h = life_.handle();
    _ensure_token([this, h, method, path, body, done = std::move(done)](bool have) mutable {
        if (!h.alive()) return;
        if (!have) {
            OnlineResult r;
            r.error = "no_token";
            _answer_later(std::move(done), std::move(r));
            return;
        }
        // Remembered so that a 401 discards only the token it was sent with. If calls A and B are
        // both refused, A clears the token and registers; B, answered later, finds token_ changed,
        // leaves it alone and repeats its request with the new one.
        const std::string used = token_;
        _http(method, path, body, [this, h, method, path, body, used, done = std::move(done)](OnlineResult r) mutable {
            if (!h.alive()) return;
            if (r.status != 401) {
                done(std::move(r));
                return;
            }
            // Refused for its token: register again (unless another call already did) and send
            // the same request once more; a second refusal is given back as it is.
            if (token_ == used) token_.clear();
            // Kept for the case that the new registration fails: the caller then gets the
            // service's first answer, with its status 401 and error word, instead of "no_token".
            auto first = std::make_shared<OnlineResult>(std::move(r));
            _ensure_token([this, h, method, path, body, first, done = std::move(done)](bool again) mutable {
                if (!h.alive()) return;
                if (!again) {
                    done(std::move(*first));
                    return;
                }
                _http(method, path, body, std::move(done));
            });
        });
    });
}

// ---------------------------------------------------------------- word lists and claims

void Online::fetch_bad_words(std::function<void(bool)> done) {
    // State shared by the answers. waiting counts the sources still to answer, any is set when one
    // succeeds, all is cleared when one fails. The lists in force are replaced only if every
    // source asked succeeded, so a partial result does not push out fuller lists; done is told
    // any, which can be true even then.
    struct Gather {
        std::vector<std::string> words, parts;
        int waiting = 0;
        bool any = false, all = true;
        std::function<void(bool)> done;
    };
    auto g = std::make_shared<Gather>();
    g->done = std::move(done);
    const bool backend = deps_.backend_on && deps_.backend_on() && deps_.live_config;
    const bool service = enabled();
    // Counted before either source is asked. If the first answered inside its own call, a count
    // raised step by step would already reach 0 and finish without the second.
    g->waiting = (backend ? 1 : 0) + (service ? 1 : 0);
    // Skips empty, overlong and repeated words. WORDS_MAX holds for each list by itself, and as
    // the backend's words are merged first, they keep their places when the union is full.
    auto add = [](std::vector<std::string>& list, const std::string& w) {
        if (w.empty() || utf8::length(w) > WORD_LEN_MAX || list.size() >= WORDS_MAX) return;
        if (std::find(list.begin(), list.end(), w) == list.end()) list.push_back(w);
    };
    // Both sources first fill their own lists; the backend's go first in the union whatever
    // answers first.
    auto backend_lists = std::make_shared<NameRules::WordLists>();
    auto service_lists = std::make_shared<NameRules::WordLists>();
    auto finish = [g, add, backend_lists, service_lists]() {
        if (--g->waiting > 0) return;
        if (g->any && g->all) {
            for (const auto* l : {backend_lists.get(), service_lists.get()}) {
                for (const auto& w : l->words) add(g->words, w);
                for (const auto& p : l->parts) add(g->parts, p);
            }
            NameRules::set_extra(g->words, g->parts, true);
        }
        if (g->done) g->done(g->any);
    };
    if (g->waiting == 0) {
        // Deferred so that done does not run inside this call even when there is no source to ask.
        _defer([g] {
            if (g->done) g->done(false);
        });
        return;
    }
    auto h = life_.handle();
    if (backend) {
        deps_.live_config([h, g, backend_lists, finish](
                              std::optional<std::vector<std::pair<std::string, std::string>>> props) {
            if (!h.alive()) return;
            if (props) {
                g->any = true;
                *backend_lists = NameRules::lists_from_props(*props);
            } else {
                g->all = false;
            }
            finish();
        });
    }
    if (service) {
        auto ask = [this, h, g, add, service_lists, finish] {
            if (!h.alive()) return;
            _http("GET", "/v1/badwords", json::object(), [h, g, add, service_lists, finish](OnlineResult r) {
                if (!h.alive()) return;
                if (r.ok) {
                    g->any = true;
                    for (const char* key : {"words", "parts"}) {
                        const json* list = member(r.data, key);
                        if (!list || !list->is_array()) continue;
                        auto& into = std::string(key) == "words" ? service_lists->words : service_lists->parts;
                        for (const json& v : *list) {
                            // A bare number in the list is taken as its written digits: 123
                            // becomes the word "123".
                            if (v.is_string()) add(into, v.get<std::string>());
                            else if (v.is_number()) add(into, json_read::dump(v));
                        }
                    }
                } else {
                    g->all = false;
                }
                finish();
            });
        };
        // No registration is made for the lists: the service gives them without a token.
        ask();
    }
}

// Pays claims into the profile, then confirms them to the service, and the order matters. Were
// they confirmed first, a stop in between would lose the money. Paid first, a claim whose
// confirmation got lost is recognised by its id when it comes again and is only confirmed.
void Online::collect_claims(std::function<void()> done) {
    auto h = life_.handle();
    _call("GET", "/v1/claims", json::object(), [this, h, done = std::move(done)](OnlineResult r) {
        if (!h.alive()) return;
        Save* save = deps_.save;
        const json* list = member(r.data, "claims");
        // With no usable answer or no profile, nothing is paid and nothing is confirmed, so the
        // claims are left as they are for a later call.
        if (!r.ok || !save || !list || !list->is_array()) {
            if (done) done();
            return;
        }
        int64_t total = 0;
        std::vector<ClaimLine> lines;
        std::vector<int64_t> confirm;
        bool any = false;
        size_t seen = 0;
        for (const json& c : *list) {
            // Malformed entries count too, so the loop is bounded by entries looked at and not by
            // claims paid. What lies beyond the limit is neither paid nor confirmed in this pass.
            if (seen++ >= CLAIMS_PER_ANSWER) break;
            if (!c.is_object()) continue;
            // Only a claim with a whole id can be paid once and confirmed by it.
            const json* idv = member(c, "id");
            const std::optional<int64_t> id = idv ? whole(*idv) : std::nullopt;
            if (!id) continue;
            any = true;
            // Comes before the test for claims already paid, so that these are confirmed again; an
            // id listed twice is sent once.
            if (std::find(confirm.begin(), confirm.end(), *id) == confirm.end()) confirm.push_back(*id);
            // Also catches a repeat within one answer, since the first entry has put its id into
            // claimed by then: two entries with id 7 and amount 100 pay 100, not 200.
            if (std::find(save->claimed.begin(), save->claimed.end(), *id) != save->claimed.end()) continue;
            const json* av = member(c, "amount");
            const std::optional<int64_t> amount = av ? whole(*av) : std::nullopt;
            // A claim that pays nothing, or more than any claim can, is refused for good: it is
            // confirmed with the others but never paid.
            if (!amount || *amount <= 0 || *amount > CLAIM_MAX) continue;
            const std::string reason = text_or(c, "reason");
            save->claimed.push_back(*id);
            total += *amount;
            lines.push_back({claim_text(reason), *amount});
            if (deps_.money) deps_.money("Source", *amount, "online", utf8::cut(reason, 32));
        }
        if (total > 0) {
            // New ids are appended, so the oldest stand at the front and go first: with
            // CLAIMED_KEEP + 3 ids, the first three are erased. The list grows only when something
            // is paid, so this branch is the one place that has to trim it.
            if (save->claimed.size() > CLAIMED_KEEP)
                save->claimed.erase(save->claimed.begin(),
                                    save->claimed.begin() + static_cast<std::ptrdiff_t>(save->claimed.size() - CLAIMED_KEEP));
            save->add_cash(total);  // saves the profile with the ids
        } else if (any) {
            // Nothing new was paid, but ids from an earlier pass whose write failed may exist only
            // in memory; this gives them another write before they are confirmed.
            save->save();
        }
        // Runs once the confirmation is answered, whether it succeeded or not. The money is in the
        // profile by then, so a failed confirmation does not hold back the signal or done.
        auto after = [this, h, total, lines = std::move(lines), done]() mutable {
            if (!h.alive()) return;
            if (total > 0) claims_paid.emit(total, lines);
            if (done) done();
        };
        if (confirm.empty()) {
            after();
            return;
        }
        json body = json::object();
        body["ids"] = confirm;
        _call("POST", "/v1/claims/done", body, [after = std::move(after)](OnlineResult) mutable { after(); });
    });
}

// ---------------------------------------------------------------- duels and the league

void Online::duel_list(Done done) { _call("GET", "/v1/duels", json::object(), std::move(done)); }

// Checks the stake and the balance before asking, but takes nothing yet: the cash leaves the
// profile only when the service has accepted, so a failed call needs no refund.
void Online::duel_start(int64_t stake, Done done) {
    Save* save = deps_.save;
    OnlineResult refused;
    if (stake <= 0) {
        refused.error = "request";
        _answer_later(std::move(done), std::move(refused));
        return;
    }
    if (!save || save->cash < stake) {
        refused.error = "cash";
        _answer_later(std::move(done), std::move(refused));
        return;
    }
    json body = json::object();
    body["stake"] = stake;
    body["car"] = std::string(Cat::car(save->car).id);
    auto h = life_.handle();
    _call("POST", "/v1/duel/start", body, [this, h, stake, done = std::move(done)](OnlineResult r) {
        if (!h.alive()) return;
        Save* s = deps_.save;
        if (r.ok && s) {
            // The accepted duel stays in the profile, written with the stake, until its race
            // starts: a closed or replaced screen never loses it.
            const DuelEntry e = read_duel_entry(r.data);
            PendingDuel p;
            p.duel = e.duel;
            p.role = e.role;
            p.car = e.car;
            p.city = e.city;
            p.seed = e.seed;
            p.stake = stake;
            if (e.rival) {
                p.has_rival = true;
                p.rival_name = e.rival->name;
                p.rival_score = e.rival->score;
                p.rival_ghost = e.rival->ghost;
            }
            p.at = Clock::get().unix_time();
            // Has to precede the charge below, so that the profile written with the new balance
            // also holds the duel it paid for.
            s->duel_pending = std::move(p);
            // The cash was not reserved, so it may have been spent while the answer was on its
            // way. The service has accepted the duel by now, so when spend() reports failure the
            // stake is still deducted through add_cash().
            if (!s->spend(stake)) s->add_cash(-stake);
            if (deps_.money) deps_.money("Sink", stake, "online", "duel_stake");
        }
        // Called for refusals too, and after the profile has changed, so a screen that reads the
        // balance in its callback sees it without the stake.
        if (done) done(std::move(r));
    });
}

void Online::duel_finish(int64_t duel, const RunSummary& run, const std::string& ghost, Done done) {
    json body = json::object();
    body["duel"] = duel;
    body["score"] = run.score;
    // JSON has no infinity or NaN, and the library would write null for them; such a time is sent
    // as 0.
    body["time"] = std::isfinite(run.time) ? run.time : 0.0;
    body["ghost"] = ghost;
    auto h = life_.handle();
    _call("POST", "/v1/duel/finish", body, [this, h, done = std::move(done)](OnlineResult r) {
        if (!h.alive()) return;
        // Nothing is credited from this answer; money reaches the profile through claims, so they
        // are asked for right away, after a failed finish as well. done does not wait for them.
        collect_claims();
        if (done) done(std::move(r));
    });
}

void Online::league_status(Done done) { _call("GET", "/v1/league", json::object(), std::move(done)); }

void Online::league_join(int64_t fee, Done done) {
    Save* save = deps_.save;
    // A fee of 0 passes and skips the charge below. A negative fee is refused with the same "cash"
    // as one the balance cannot cover.
    if (!save || fee < 0 || save->cash < fee) {
        OnlineResult refused;
        refused.error = "cash";
        _answer_later(std::move(done), std::move(refused));
        return;
    }
    auto h = life_.handle();
    _call("POST", "/v1/league/join", json::object(), [this, h, fee, done = std::move(done)](OnlineResult r) {
        if (!h.alive()) return;
        Save* s = deps_.save;
        if (r.ok && s && fee > 0) {
            // Charges the amount the caller passed, not one from the answer, so callers must pass
            // the league's current fee. As with a duel's stake, it is deducted even if the balance
            // has shrunk since the check.
            if (!s->spend(fee)) s->add_cash(-fee);
            if (deps_.money) deps_.money("Sink", fee, "online", "league_fee");
        }
        if (done) done(std::move(r));
    });
}

// The week is sent as the caller gives it, so a race that runs past the week's end can still name
// the one it was started in. Unlike duel_finish, this does not collect claims afterwards.
void Online::league_finish(const std::string& week, const RunSummary& run, const std::string& ghost, Done done) {
    json body = json::object();
    body["week"] = week;
    body["score"] = run.score;
    body["time"] = std::isfinite(run.time) ? run.time : 0.0;
    body["ghost"] = ghost;
    _call("POST", "/v1/league/finish", body, std::move(done));
}

}  // namespace zb
