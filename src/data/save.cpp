/*
 * Holds the player's profile in memory and applies the game's rules to it: cash, run records,
 * missions, daily rewards, wheel spins and the garage. create() makes the shared instance that
 * get() hands out, and changes go to disk through save(), save_behind() or _write(). A run's
 * result is parked by hold_run() and counted later by count_run(), so that missions and totals
 * take it once. Garage purchases go through _purchase(), which puts the old state back when the
 * write fails. _report(), _record() and _garage_event() change memory alone and leave saving to
 * their callers.
 */
#include "data/save.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <set>

#include "data/fa.h"
#include "data/name_rules.h"
#include "data/save_detail.h"
#include "data/utf8.h"
#include "platform/core/behind.h"
#include "platform/core/clock.h"
#include "platform/core/files.h"
#include "platform/core/rng.h"

namespace zb {

// Tolerant because colours pass through hex text, which rounds them. With channels from 0 to 1, a
// difference of one step in all three adds up to 3/255, about 0.012, and still counts as the same
// colour.
bool same_color(const Color& a, const Color& b) {
    return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) < 0.03f;
}

namespace {

using save_detail::contains;
using save_detail::hex_or_empty;
using save_detail::trim_name;

constexpr int64_t I64_MAX = std::numeric_limits<int64_t>::max();

// Tests before adding, since signed overflow is undefined. The result stops at the end of the
// range instead of wrapping, so a huge total can't turn negative.
int64_t sat_add(int64_t a, int64_t b) {
    if (b > 0 && a > I64_MAX - b) return I64_MAX;
    if (b < 0 && a < std::numeric_limits<int64_t>::min() - b) return std::numeric_limits<int64_t>::min();
    return a + b;
}

// Goes on behind the inserted text, so a replacement that holds the searched text is not replaced
// again. The searched text must not be empty.
void replace_all(std::string& s, std::string_view what, std::string_view with) {
    size_t pos = 0;
    while ((pos = s.find(what, pos)) != std::string::npos) {
        s.replace(pos, what.size(), with);
        pos += with.size();
    }
}

// Points at the instance without owning it; the unique_ptr in create() does.
Save*& global_save() {
    static Save* s = nullptr;
    return s;
}

}  // namespace

// ---------------------------------------------------------------- construction

Save::Save(SaveOptions opts) : opts_(std::move(opts)) {
    path_ = opts_.path;
    legacy_path_ = opts_.legacy_path.empty()
                       ? files::join(files::join(files::system_user_data_dir(), LEGACY_FOLDER), FILE_NAME)
                       : opts_.legacy_path;
}

Save& Save::create(SaveOptions opts, const std::vector<std::string>& args) {
    behind::start();  // the process's profile writes behind its frames from the first run's end
    static std::unique_ptr<Save> owned;
    // A second call destroys the earlier instance, so references to it that were taken from get()
    // must not be kept across create().
    owned = std::make_unique<Save>(std::move(opts));
    // Set before start(), so that code run from there which calls get() finds this profile and not
    // the fallback.
    global_save() = owned.get();
    owned->start(args);
    return *owned;
}
Save& Save::get() {
    if (!global_save()) {
        // A caller before start-up (tests, tools): a profile that is never written to disk
        // unless someone gives it a path.
        static Save fallback(SaveOptions{});
        // A separate object: what is changed in it does not carry over to the profile create()
        // makes later.
        return fallback;
    }
    return *global_save();
}
bool Save::exists() { return global_save() != nullptr; }

Clock& Save::_clock() const { return opts_.clock ? *opts_.clock : Clock::get(); }
Rng& Save::_rng() const { return opts_.rng ? *opts_.rng : Rng::global(); }

// Reads the process-wide clock, being static. today_here() follows the clock from the options
// instead, and the daily rules in this class use that one.
std::string Save::today() { return Clock::get().local_date().str(); }
std::string Save::today_here() const { return _clock().local_date().str(); }

std::string Save::default_driver_name() {
    int64_t n = _rng().randi_range(100, 999);
    return std::string(DEFAULT_NAME_PREFIX) + Fa::num(n, false);
}

bool Save::_name_ok(const std::string& name) const { return !name.empty() && NameRules::check(name).empty(); }

// ---------------------------------------------------------------- settings by name

bool Save::setting(std::string_view name) const {
    if (name == "sound") return sound;
    if (name == "music") return music;
    if (name == "vibration") return vibration;
    if (name == "shadows") return shadows;
    if (name == "pedestrians") return pedestrians;
    return false;
}
// Changes the field and nothing else; saving is left to the caller. False means the name is
// unknown, not that the setting is off.
bool Save::set_setting(std::string_view name, bool on) {
    bool* f = name == "sound"         ? &sound
              : name == "music"       ? &music
              : name == "vibration"   ? &vibration
              : name == "shadows"     ? &shadows
              : name == "pedestrians" ? &pedestrians
                                      : nullptr;
    if (!f) return false;
    *f = on;
    return true;
}

// ---------------------------------------------------------------- money and runs

void Save::add_cash(int64_t n) {
    // A negative n takes cash away, but never below 0: 50 with -80 gives 0.
    cash = std::max<int64_t>(0, sat_add(cash, n));
    save();
    cash_changed.emit(cash);
}

bool Save::spend(int64_t n) {
    // A negative price would pay the player: refused like a price the cash can't cover.
    if (n < 0 || cash < n) return false;
    cash -= n;
    save();
    cash_changed.emit(cash);
    return true;
}

// Adds a run to the records in memory. Callers that need to know about a new best have to compare
// before this call, as it raises best.
void Save::_record(int64_t score, double time, int64_t stars, const std::string& date) {
    runs = sat_add(runs, 1);
    best = std::max(best, score);
    top_runs.push_back(TopRun{score, time, stars, date});
    // The new run was appended last and the sort is stable, so on equal scores the older run stays
    // ahead. In a full list, a run that only ties with the lowest score is the one cut off.
    std::stable_sort(top_runs.begin(), top_runs.end(), [](const TopRun& a, const TopRun& b) { return a.score > b.score; });
    if (top_runs.size() > TOP_RUNS) top_runs.resize(TOP_RUNS);
}

bool Save::record_run(int64_t score, double time, int64_t stars) {
    // Taken before _record() raises best. Equalling the old best is not a new one.
    const bool new_best = score > best;
    _record(score, time, stars, today_here());
    save();
    return new_best;
}

std::vector<const MissionDef*> Save::_count_pending() {
    if (!run_pending) return {};
    // Taken out and cleared before anything is counted, so the same run can't be counted a second
    // time. The move alone would leave the optional set.
    const PendingRun r = std::move(*run_pending);
    run_pending.reset();
    std::vector<const MissionDef*> done;
    for (const auto& f : r.feeds) {
        // Uses _report() and not mission_report(), which would save for every feed that finishes a
        // mission; the caller writes once at the end.
        std::vector<const MissionDef*> m = _report(f.kind, f.value, f.adds);
        done.insert(done.end(), m.begin(), m.end());
    }
    total_cops = sat_add(total_cops, std::max<int64_t>(r.cops, 0));
    total_jacks = sat_add(total_jacks, std::max<int64_t>(r.jacks, 0));
    // The date fixed when the run was parked wins, so a run counted after midnight stays on its
    // own day.
    _record(r.score, r.time, r.stars, r.date.empty() ? today_here() : r.date);
    return done;
}

// Parks a run without counting it. With same_run the parked record is replaced by the newer one,
// while another run's record is counted first. A positive credit is paid on every call, so pass
// only what has not been paid yet.
void Save::hold_run(PendingRun run, int64_t credit, bool same_run, bool behind) {
    // Copied before run_pending is overwritten, so a replaced record keeps the day it was first
    // parked.
    std::string date = same_run && run_pending ? run_pending->date : std::string();
    // Another run's record still pending (its result was never left): it counts first.
    if (run_pending && !same_run) _count_pending();
    if (run.date.empty()) run.date = date.empty() ? today_here() : date;
    run_pending = std::move(run);
    if (credit > 0) cash = std::max<int64_t>(0, sat_add(cash, credit));
    if (behind) save_behind();
    else save();
    if (credit > 0) cash_changed.emit(cash);
}

// A given latest replaces the parked record but keeps its date. With nothing parked and nothing
// given, the result is empty and no write happens.
std::vector<const MissionDef*> Save::count_run(const PendingRun* latest, bool behind) {
    if (latest) {
        PendingRun r = *latest;
        if (run_pending && !run_pending->date.empty()) r.date = run_pending->date;
        run_pending = std::move(r);
    }
    if (!run_pending) return {};
    std::vector<const MissionDef*> done = _count_pending();
    if (behind) save_behind();
    else save();
    return done;
}

// ---------------------------------------------------------------- missions

MissionSlot Save::_new_mission(const std::vector<MissionSlot>& present) {
    // Draws a mission whose type is not in present, allows one garage mission ("g_" types) at a
    // time, and offers a mission tied to a car only when that car is owned.
    std::vector<std::string_view> used;
    bool garage_used = false;
    for (const auto& s : present) {
        std::string_view t = Cat::MISSIONS[size_t(std::clamp(s.idx, 0, Cat::MISSION_COUNT - 1))].type;
        used.push_back(t);
        if (t.substr(0, 2) == "g_") garage_used = true;
    }
    std::vector<int> pool;
    for (int i = 0; i < Cat::MISSION_COUNT; ++i) {
        const MissionDef& m = Cat::MISSIONS[size_t(i)];
        if (contains(used, m.type)) continue;
        if (garage_used && m.type.substr(0, 2) == "g_") continue;
        if (!m.car.empty() && !contains(owned, Cat::car_index(m.car))) continue;
        pool.push_back(i);
    }
    // When the filters leave nothing, the whole table is open again, so the draw below has
    // something to pick from and duplicates become possible.
    if (pool.empty())
        for (int i = 0; i < Cat::MISSION_COUNT; ++i) pool.push_back(i);
    uint32_t pick = _rng().below(uint32_t(pool.size()));
    return MissionSlot{pool[pick], 0, false};
}

// Each draw sees the missions added before it, which keeps the three types apart.
void Save::_fill_missions() {
    while (missions.size() < 3) {
        MissionSlot s = _new_mission(missions);
        missions.push_back(s);
    }
}

bool Save::_car_condition(const MissionDef& m) const { return m.car.empty() || car == Cat::car_index(m.car); }

bool Save::_paint_condition(const MissionDef& m) const {
    if (m.paint.empty()) return true;
    const PaintDef* p = Cat::paint(m.paint);
    // Compares the colour the current car shows, so a factory colour that matches counts too.
    return p && same_color(car_color(car), hex(p->color));
}

std::vector<const MissionDef*> Save::mission_report(std::string_view kind, int64_t value, bool cumulative) {
    std::vector<const MissionDef*> finished = _report(kind, value, cumulative);
    // Progress that finishes no mission stays in memory until some later save writes it.
    if (!finished.empty()) save();
    return finished;
}

std::vector<const MissionDef*> Save::_report(std::string_view kind, int64_t value, bool cumulative) {
    std::vector<const MissionDef*> finished;
    for (auto& s : missions) {
        if (s.done || s.idx < 0 || s.idx >= Cat::MISSION_COUNT) continue;
        const MissionDef& m = Cat::MISSIONS[size_t(s.idx)];
        if (m.type != kind || !_car_condition(m) || !_paint_condition(m)) continue;
        // Two ways to count: with a goal of 5, reports of 3 and then 2 reach 5 when added up, but
        // stay at 3 when the best single value counts.
        int64_t p = cumulative ? sat_add(s.progress, value) : std::max(s.progress, value);
        s.progress = std::clamp<int64_t>(p, 0, m.goal);
        if (s.progress >= m.goal) {
            s.done = true;
            finished.push_back(&m);
        }
    }
    return finished;
}

bool Save::has_mission_of(const std::vector<std::string_view>& kinds) const {
    for (const auto& s : missions) {
        if (s.done || s.idx < 0 || s.idx >= Cat::MISSION_COUNT) continue;
        if (contains(kinds, Cat::MISSIONS[size_t(s.idx)].type)) return true;
    }
    return false;
}

// Counts one step per purchase or repaint. It must not save: inside _purchase() the cash and
// missions are still to be written together or rolled back together.
void Save::_garage_event(std::string_view kind, const Color* color) {
    for (auto& s : missions) {
        if (s.done || s.idx < 0 || s.idx >= Cat::MISSION_COUNT) continue;
        const MissionDef& m = Cat::MISSIONS[size_t(s.idx)];
        if (m.type != kind) continue;
        // A mission that names a paint wants that colour; one without a paint takes any.
        if (kind == "g_paint" && !m.paint.empty()) {
            const PaintDef* p = Cat::paint(m.paint);
            if (!color || !p || !same_color(*color, hex(p->color))) continue;
        }
        s.progress = std::min<int64_t>(s.progress + 1, m.goal);
        if (s.progress >= m.goal) s.done = true;
    }
}

int64_t Save::claim_mission(int slot) {
    if (slot < 0 || slot >= int(missions.size())) return 0;
    // A copy, because the slot is erased further down. The reference m stays valid, as it points
    // into the mission table.
    MissionSlot s = missions[size_t(slot)];
    if (!s.done || s.idx < 0 || s.idx >= Cat::MISSION_COUNT) return 0;
    const MissionDef& m = Cat::MISSIONS[size_t(s.idx)];
    // These goals match the hints in SPECIAL_PAINTS: 5 stars for turquoise, 6 police cars for
    // ruby.
    if (m.type == "stars" && m.goal >= 5) unlock_color("turquoise");
    if (m.type == "cops" && m.goal >= 6) unlock_color("ruby");
    // Erased before the draw, so the type just finished may come up again, and the new mission
    // goes back into the same position. add_cash() then saves the new slot along with the reward.
    missions.erase(missions.begin() + slot);
    MissionSlot fresh = _new_mission(missions);
    missions.insert(missions.begin() + slot, fresh);
    add_cash(m.reward);
    return m.reward;
}

std::string Save::mission_text(const MissionSlot& slot) const {
    const MissionDef& m = Cat::MISSIONS[size_t(std::clamp(slot.idx, 0, Cat::MISSION_COUNT - 1))];
    std::string t(m.text);
    replace_all(t, "%s", Fa::num(m.goal));
    if (!m.car.empty()) replace_all(t, "{car}", Cat::car(Cat::car_index(m.car)).name);
    if (const PaintDef* p = Cat::paint(m.paint)) replace_all(t, "{paint}", p->name);
    return t;
}

// The goal of the first unfinished delivery mission, or 0 when there is none.
int64_t Save::active_delivery_goal() const {
    for (const auto& s : missions)
        if (!s.done && s.idx >= 0 && s.idx < Cat::MISSION_COUNT && Cat::MISSIONS[size_t(s.idx)].type == "deliver")
            return Cat::MISSIONS[size_t(s.idx)].goal;
    return 0;
}
int64_t Save::active_barricade_goal() const {
    for (const auto& s : missions)
        if (!s.done && s.idx >= 0 && s.idx < Cat::MISSION_COUNT && Cat::MISSIONS[size_t(s.idx)].type == "barricade")
            return Cat::MISSIONS[size_t(s.idx)].goal;
    return 0;
}

// ---------------------------------------------------------------- daily reward and wheel

bool Save::daily_available() const { return daily_last != today_here(); }

int64_t Save::claim_daily() {
    if (!daily_available()) return 0;
    LocalDate today = _clock().local_date();
    LocalDate last;
    // Calendar days, so a 23- or 25-hour day still counts as one.
    bool yesterday = LocalDate::parse(daily_last, &last) && last.day_number() == today.day_number() - 1;
    // A missed day, or a stored date that can't be parsed, starts the streak again.
    if (!yesterday) daily_streak = 0;
    // The streak is read before it is raised, so it counts from 0: the seventh claim in a row has
    // streak 6 and pays DAILY[6], the eighth starts again at DAILY[0].
    int64_t day = daily_streak % 7;
    int64_t reward = Cat::DAILY[size_t(day)];
    if (day == 6) unlock_color("gold");
    // 13 means the fourteenth day in a row. With >= later days ask for the paint too, which does
    // nothing once it is held.
    if (daily_streak >= 13) unlock_color("emerald");
    daily_streak = sat_add(daily_streak, 1);
    // Date and streak are set before add_cash(), whose save then writes them together with the
    // reward.
    daily_last = today.str();
    add_cash(reward);
    return reward;
}

bool Save::wheel_free_available() const { return wheel_free_day != today_here(); }

int Save::wheel_ads_left() const {
    // wheel_ads belongs to the day in wheel_ad_day; on any other day it is out of date and the
    // full number is left.
    if (wheel_ad_day != today_here()) return WHEEL_ADS_PER_DAY;
    return int(std::max<int64_t>(0, WHEEL_ADS_PER_DAY - wheel_ads));
}

// Only marks a spin as used. It neither checks that one is left nor saves, so both are up to the
// caller.
void Save::use_wheel_spin(bool by_ad) {
    std::string today = today_here();
    if (by_ad) {
        if (wheel_ad_day != today) {
            wheel_ad_day = today;
            wheel_ads = 0;
        }
        wheel_ads = std::min<int64_t>(wheel_ads + 1, WHEEL_ADS_PER_DAY);
    } else {
        wheel_free_day = today;
    }
}

// ---------------------------------------------------------------- garage state

static bool valid_car(int i) { return i >= 0 && i < Cat::CAR_COUNT; }

// A stored colour that isn't valid hex falls back to the model's own colour.
std::string Save::car_color_hex(int i) const {
    const CarDef& c = Cat::car(i);
    auto it = paint.find(std::string(c.id));
    if (it != paint.end()) {
        std::string h = hex_or_empty(it->second);
        if (!h.empty()) return h;
    }
    return std::string(c.color);
}
Color Save::car_color(int i) const { return hex(car_color_hex(i)); }

// Takes no fee, unlike buy_paint(). The factory colour is kept as a missing entry, and going back
// to it doesn't count for paint missions.
void Save::set_paint(int i, const Color& color, bool factory) {
    std::string id(Cat::car(i).id);
    if (factory) paint.erase(id);
    else {
        paint[id] = to_hex(color);
        _garage_event("g_paint", &color);
    }
    save();
}

std::string Save::custom_car_name(int i) const {
    auto it = car_names.find(std::string(Cat::car(i).id));
    return it == car_names.end() ? std::string() : it->second;
}
std::string Save::car_label(int i) const {
    std::string n = custom_car_name(i);
    return n.empty() ? std::string(Cat::car(i).name) : n;
}
void Save::set_car_name(int i, std::string_view name) {
    std::string id(Cat::car(i).id);
    // Trimmed again after the cut, which can end right behind a blank between two words. An empty
    // result removes the custom name, and the model's name shows again.
    std::string n = trim_name(utf8::cut(trim_name(name), NameRules::CAR_MAX_LEN));
    if (n.empty()) car_names.erase(id);
    else car_names[id] = n;
    save();
}

int Save::upgrade_level(int i, std::string_view part) const {
    auto it = upgrades.find(std::string(Cat::car(i).id));
    if (it == upgrades.end()) return 0;
    auto p = it->second.find(std::string(part));
    // Clamped, so a stored level outside the range can't push stats or prices past the top level.
    return p == it->second.end() ? 0 : int(std::clamp<int64_t>(p->second, 0, Cat::UPGRADE_MAX));
}

int Save::upgrade_level_sum(int i) const {
    int sum = 0;
    for (const auto& u : Cat::UPGRADES) sum += upgrade_level(i, u.id);
    return sum;
}

bool Save::buy_upgrade(int i, std::string_view part) {
    if (!valid_car(i) || !Cat::upgrade(part)) return false;
    int level = upgrade_level(i, part);
    if (level >= Cat::UPGRADE_MAX) return false;
    // Sells one level at a time, at the price of the next. The lambda may capture locals by
    // reference because _purchase() runs it before returning.
    return _purchase(Cat::upgrade_price(i, level + 1), [&] {
        upgrades[std::string(Cat::car(i).id)][std::string(part)] = level + 1;
        _garage_event("g_tune", nullptr);
    });
}

// Works on a copy of the table row, so the base stats stay untouched. Levels add up and don't
// compound: engine at level 3 multiplies speed by 1 + 0.05 * 3 = 1.15.
CarDef Save::tuned_stats(int i) const {
    CarDef d = Cat::car(i);
    for (const auto& u : Cat::UPGRADES) {
        int level = upgrade_level(i, u.id);
        for (auto key : u.stats) {
            if (key.empty()) continue;
            if (double* s = d.stat(key)) *s *= 1.0 + u.per * level;
        }
    }
    return d;
}

bool Save::has_cos(int i, std::string_view part) const {
    auto it = cos_owned.find(std::string(Cat::car(i).id));
    return it != cos_owned.end() && contains(it->second, std::string(part));
}

// A stored option counts only while the part is owned; otherwise the result is "", the same as for
// a part with no option chosen.
std::string Save::cos_option(int i, std::string_view part) const {
    if (!has_cos(i, part)) return "";
    auto it = cosmetics.find(std::string(Cat::car(i).id));
    if (it == cosmetics.end()) return "";
    auto o = it->second.find(std::string(part));
    return o == it->second.end() ? std::string() : o->second;
}

bool Save::buy_cos(int i, std::string_view part, std::string_view fit) {
    if (!valid_car(i)) return false;
    const CosmeticDef* def = nullptr;
    for (const CosmeticDef* c : Cat::cosmetics_for(i))
        if (c->id == part) def = c;
    if (!def) return false;  // unknown, or barred from this model
    if (has_cos(i, part)) return false;
    return _purchase(def->price, [&] {
        cos_owned[std::string(Cat::car(i).id)].push_back(std::string(part));
        // Without fit the part is owned but not shown, until set_cos() picks an option.
        if (!fit.empty()) cosmetics[std::string(Cat::car(i).id)][std::string(part)] = std::string(fit);
        _garage_event("g_cos", nullptr);
    });
}

// Free of charge and without an ownership test: an option set for a part the car doesn't own has
// no effect, as cos_option() looks at ownership first.
void Save::set_cos(int i, std::string_view part, std::string_view option) {
    cosmetics[std::string(Cat::car(i).id)][std::string(part)] = std::string(option);
    save();
}

CosColors Save::cos_colors(int i) const {
    CosColors out;
    for (const CosmeticDef* c : Cat::cosmetics_for(i)) {
        std::string opt = cos_option(i, c->id);
        if (opt.empty()) continue;
        for (const auto& o : c->opts)
            if (o.id == opt) {
                out.entries.emplace_back(std::string(c->id), hex(o.color));
                break;
            }
    }
    return out;
}

// Runs a purchase as one unit: pay, grant, write, and on a failed write put everything back and
// return false. The grant must change memory only; a save inside it would store a purchase that
// may still be undone.
bool Save::_purchase(int64_t price, const std::function<void()>& grant) {
    // A negative price would pay the player: refused like a price the cash can't cover.
    if (price < 0 || cash < price) return false;
    // The copies have to cover every field a grant can touch, missions included, since garage
    // events advance them. A grant that changes another field needs a copy and a restore line
    // here.
    const int64_t cash0 = cash;
    const std::vector<int> owned0 = owned;
    const int car0 = car;
    const auto paint0 = paint;
    const auto upgrades0 = upgrades;
    const auto cos_owned0 = cos_owned;
    const auto cosmetics0 = cosmetics;
    const std::vector<MissionSlot> missions0 = missions;
    cash -= price;
    grant();
    if (!_write(file_text())) {
        cash = cash0;
        owned = owned0;
        car = car0;
        paint = paint0;
        upgrades = upgrades0;
        cos_owned = cos_owned0;
        cosmetics = cosmetics0;
        missions = missions0;
        return false;
    }
    // Sent after the write has succeeded, so listeners don't see a purchase that is then taken
    // back.
    changed.emit();
    cash_changed.emit(cash);
    return true;
}

bool Save::buy_car(int i) {
    if (!valid_car(i) || contains(owned, i)) return false;
    return _purchase(Cat::car(i).price, [&] {
        owned.push_back(i);
        // The new car becomes the current one at once.
        car = i;
    });
}

bool Save::buy_paint(int i, const Color& color) {
    if (!valid_car(i)) return false;
    return _purchase(Cat::PAINT_FEE, [&] {
        // Sets the entry directly, because set_paint() would save before _purchase() knows whether
        // its own write works.
        paint[std::string(Cat::car(i).id)] = to_hex(color);
        _garage_event("g_paint", &color);
    });
}

// ---------------------------------------------------------------- prize paints and cities

bool Save::has_color(std::string_view id) const { return contains(special_colors, std::string(id)); }

// False for an unknown paint and for one already held, so the reward code can ask again without
// adding a duplicate. new_unlock keeps the latest id only.
bool Save::unlock_color(std::string_view id) {
    if (!Cat::special_paint(id) || has_color(id)) return false;
    special_colors.push_back(std::string(id));
    new_unlock = std::string(id);
    save();
    return true;
}

bool Save::has_city(std::string_view id) const { return contains(cities, std::string(id)); }

bool Save::unlock_city(std::string_view id) {
    // A city already held is a success and costs nothing.
    if (has_city(id)) return true;
    // An id without a row would otherwise buy tehran's row at its price of 0.
    if (!Cat::has_city_row(id) || !Cat::city(id).ready) return false;
    if (!spend(Cat::city(id).price)) return false;
    cities.push_back(std::string(id));
    save();
    return true;
}

// ---------------------------------------------------------------- device helpers

int Save::view_msaa() const { return safe_gfx || opts_.phone ? 0 : 4; }

void Save::vibrate(int ms) const {
    if (vibration && opts_.phone && opts_.vibrate) opts_.vibrate(ms);
}

bool Save::rate_due() const {
    // Due only after enough runs, when no rating was given, in a store build or a development run,
    // and RATE_DAYS full days after rate_last.
    if (rated || runs < Cat::RATE_MIN_RUNS) return false;
    if (!opts_.store_build && !opts_.dev_run) return false;
    // Widened to 64 bits before the multiplication, so the number of seconds can't overflow an
    // int.
    return _clock().unix_time() - rate_last >= int64_t(Cat::RATE_DAYS) * 86400;
}

}  // namespace zb
