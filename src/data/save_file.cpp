// The profile file: reading it (with its backup and the recovery of a damaged file), writing it
// whole through a temporary file, and its text as the cloud keeps it.
#include "data/save.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <set>

#include "data/fa.h"
#include "data/name_rules.h"
#include "data/save_detail.h"
#include "data/utf8.h"
#include "platform/core/behind.h"
#include "platform/core/clock.h"
#include "platform/core/files.h"

namespace zb {

namespace {

using ini::List;
using ini::Map;
using ini::Value;
using save_detail::contains;
using save_detail::hex_or_empty;
using save_detail::trim_name;

// ---- checked readers: a value of the wrong type gives the default, numbers are clamped
int64_t read_int(const Map& m, std::string_view key, int64_t def, int64_t lo, int64_t hi) {
    const Value* v = m.find(key);
    if (!v) return def;
    if (v->is_int()) return std::clamp(v->as_int(), lo, hi);
    if (v->is_real()) {
        double d = v->as_real();
        if (!std::isfinite(d)) return def;
        d = std::trunc(d);
        if (d <= double(lo)) return lo;
        if (d >= double(hi)) return hi;
        return int64_t(d);
    }
    return def;
}
constexpr int64_t I64_MAX = std::numeric_limits<int64_t>::max();
int64_t read_count(const Map& m, std::string_view key) { return read_int(m, key, 0, 0, I64_MAX); }

bool read_bool(const Map& m, std::string_view key, bool def) {
    const Value* v = m.find(key);
    return v && v->is_bool() ? v->as_bool() : def;
}
std::string read_text(const Map& m, std::string_view key, const std::string& def = "") {
    const Value* v = m.find(key);
    return v && v->is_text() ? v->as_text() : def;
}
// A local date "YYYY-MM-DD", or "" for anything else.
std::string read_date(const Map& m, std::string_view key) {
    std::string s = read_text(m, key);
    LocalDate d;
    return LocalDate::parse(s, &d) ? d.str() : std::string();
}
std::vector<std::string> texts_of(const Value* v, bool unique) {
    std::vector<std::string> out;
    if (!v) return out;
    std::set<std::string_view> seen;  // keyed: a long list costs n log n, not n squared
    for (const Value& item : v->as_list()) {
        if (!item.is_text()) continue;
        if (unique && !seen.insert(item.as_text()).second) continue;
        out.push_back(item.as_text());
    }
    return out;
}
// A whole number from an int or a finite whole-valued real; false otherwise.
bool whole(const Value& v, int64_t* out) {
    if (v.is_int()) {
        *out = v.as_int();
        return true;
    }
    if (v.is_real()) {
        double d = v.as_real();
        if (!std::isfinite(d) || std::fabs(d) > 9.0e15) return false;
        *out = int64_t(std::trunc(d));
        return true;
    }
    return false;
}

// The keys the writer puts in section p, and the old layout's two: a section holding one of them
// holds progress, whatever its header says.
constexpr std::string_view PROGRESS_KEYS[] = {
    "cash", "best", "owned_ids", "car_id", "owned", "car", "city", "cities", "daily_streak", "daily_last",
    "missions", "runs", "top_runs", "total_cops", "total_jacks", "player_name", "uid", "board_sent",
    "board_pending", "board_week", "claimed", "free_cash_t", "wheel_free_day", "wheel_ad_day", "wheel_ads",
    "tutorial_seen", "rated", "rate_last", "whats_new", "paint", "car_names", "special_colors", "upgrades",
    "cos_owned", "cosmetics", "run_pending", "duel_pending"};
constexpr std::string_view SETTINGS_KEYS[] = {"sound", "music", "vibration", "shadows", "pedestrians",
                                              "quality_checked", "session_open", "crash_count", "safe_gfx",
                                              "orientation", "device_secrets"};

bool holds_progress(const Map& keys) {
    for (std::string_view k : PROGRESS_KEYS)
        if (keys.contains(k)) return true;
    return false;
}
bool only_settings(const Map& keys) {
    for (const auto& [k, v] : keys.entries())
        if (std::find(std::begin(SETTINGS_KEYS), std::end(SETTINGS_KEYS), k) == std::end(SETTINGS_KEYS)) return false;
    return true;
}

// The section that holds a parsed file's progress. The writer always puts it first, under [p];
// without that header its keys sit in the section before (none: the header line is gone) or in
// one named otherwise, and a header turned into [s] runs them into the settings.
const ini::Section* progress_section(const ini::Document& doc) {
    if (const ini::Section* p = doc.section("p")) return p;
    for (const ini::Section& sec : doc.sections())
        if (sec.name != "s" && holds_progress(sec.keys)) return &sec;
    const ini::Section* s = doc.section("s");
    return s && holds_progress(s->keys) ? s : nullptr;
}

}  // namespace

ProfileText Save::read_profile_text(std::string_view text) {
    ProfileText out;
    ini::ParseResult res = ini::parse(text, file_limits());
    bool dropped_first = false;
    if (!res.ok && res.line == 1) {
        // A header garbled past reading (a cut bracket, stray bytes on its line) spoils the first
        // line only: the progress lines below it are read without it.
        const size_t nl = text.find('\n');
        if (nl != std::string_view::npos) {
            ini::ParseResult rest = ini::parse(text.substr(nl + 1), file_limits());
            if (rest.ok && progress_section(rest.doc)) {
                res = std::move(rest);
                dropped_first = true;
            }
        }
    }
    if (!res.ok) {
        out.error = res.error;
        out.line = res.line;
        return out;
    }
    out.parsed = true;
    out.bad_values = res.bad_values;
    out.bad_line = res.bad_line + (dropped_first && res.bad_values ? 1 : 0);
    const auto& secs = res.doc.sections();
    out.settings_alone = secs.size() == 1 && secs[0].name == "s" && only_settings(secs[0].keys);
    const ini::Section* found = progress_section(res.doc);
    out.progress = found != nullptr;
    out.header_damaged = found && (dropped_first || found->name != "p");
    if (!out.header_damaged) {
        out.doc = std::move(res.doc);
        return out;
    }
    out.doc.add_section("p").keys = found->keys;
    if (const ini::Section* settings = res.doc.section("s")) out.doc.add_section("s").keys = settings->keys;
    return out;
}

LoadResult Save::start(const std::vector<std::string>& args) {
    finish_writes();
    // The data folder is made and checked at every start, so the first save can't fail for want
    // of it, and a folder that isn't ours is never read or written.
    storage_problem_.clear();
    const files::FolderState user = files::prepare_user_dir();
    bool test_tool = std::find(args.begin(), args.end(), TEST_TOOL_FLAG) != args.end();
    if (test_tool) path_ = files::in_user_dir(TEST_FILE_NAME);
    else if (path_.empty()) path_ = files::in_user_dir(FILE_NAME);
    files::FolderState here = user;
    if (!path_.empty()) {
        const std::filesystem::path folder = std::filesystem::path(path_).parent_path().lexically_normal();
        const std::filesystem::path udir = std::filesystem::path(files::user_dir()).lexically_normal();
        if (folder != udir && folder.string() + "/" != udir.string())
            here = files::prepare_dir(folder.empty() ? "." : folder.string(), false);
    } else {
        here.readable = here.writable = false;
        if (here.problem.empty()) here.problem = "no data folder";
    }
    if (!here.readable) path_.clear();  // nothing read from or written to a folder not ours
    if (!here.writable) storage_problem_ = here.problem;
    if (test_tool && here.writable) {
        files::remove(path_);
        files::remove(backup_path());
    }
    prev_good_.clear();

    if (!test_tool && here.writable && !path_.empty() && !legacy_path_.empty() && !files::exists(path_) &&
        !files::exists(backup_path()) && files::exists(legacy_path_))
        import_legacy(legacy_path_);  // a failed copy is passed over: a new profile then

    LoadResult r = load_data();
    if (!r.existed && r.source == LoadResult::Source::None) whats_new = Cat::WHATS_NEW;
    if (missions.empty()) _fill_missions();
    // A profile taken from the backup or read in part is written whole again at once.
    bool write = r.source == LoadResult::Source::Backup || !r.copied_to.empty() || r.settings_kept;
    if (run_pending) {
        // The last session ended on a run's result (killed, closed, out of power): counted now.
        _count_pending();
        r.counted_run = true;
        write = true;
    }
    if (!_name_ok(player_name)) {
        player_name = default_driver_name();
        write = true;
    }
    if (write) save();
    r.storage_problem = storage_problem_;
    return r;
}

bool Save::take_storage_notice(std::string* why) {
    if (storage_problem_.empty() || storage_told_) return false;
    storage_told_ = true;
    if (why) *why = storage_problem_;
    return true;
}

bool Save::import_legacy(const std::string& source) {
    if (!files::exists(source) || path_.empty()) return false;
    std::filesystem::path parent = std::filesystem::path(path_).parent_path();
    if (!parent.empty()) files::make_dirs(parent.string());
    return files::copy(source, path_);
}

// ---------------------------------------------------------------- file

// The profile file's bytes kept beside it as save.cfg.bad-<time>: moved there (a file that can't
// be read) or linked or copied there (a file read but for some values, about to be rewritten).
std::string Save::_keep_aside(bool move) {
    const std::string stem = path_ + ".bad-" + std::to_string(_clock().unix_time());
    for (int k = 0; k < 100; ++k) {
        const std::string aside = k == 0 ? stem : stem + "-" + std::to_string(k);
        if (files::exists(aside)) continue;
        if (move) return files::rename(path_, aside) ? aside : std::string();
        std::error_code ec;
        std::filesystem::create_hard_link(path_, aside, ec);
        if (!ec || files::copy(path_, aside)) return aside;
        return "";
    }
    return "";
}

LoadResult Save::load_data() {
    finish_writes();
    LoadResult r;
    if (path_.empty()) return r;
    r.existed = files::exists(path_);
    ProfileText pt;
    // Kept aside before anything is written over it; when it can't be, nothing is.
    auto keep_copy = [&] {
        r.copied_to = _keep_aside(false);
        if (!r.copied_to.empty()) return;
        write_blocked_ = true;
        if (storage_problem_.empty()) storage_problem_ = "cannot keep a copy of the damaged " + path_;
    };
    if (r.existed) {
        auto text = files::read_text(path_, FILE_MAX_BYTES);
        if (text) {
            pt = read_profile_text(*text);
            if (pt.progress) {
                apply_document(pt.doc);
                r.source = LoadResult::Source::File;
                if (pt.bad_values == 0 && !pt.header_damaged) {
                    prev_good_ = *text;
                    return r;
                }
                // Some values were beyond the format (those keys took their defaults), or the
                // header was damaged: the rest is kept. The file as it was is kept aside, and
                // never becomes the backup.
                if (pt.header_damaged) r.error = "progress header damaged";
                if (pt.bad_values) {
                    if (!r.error.empty()) r.error += "; ";
                    r.error += "line " + std::to_string(pt.bad_line) + ": " + std::to_string(pt.bad_values) +
                               " number(s) out of range";
                }
                keep_copy();
                prev_good_.clear();
                return r;
            }
            // A file without progress (emptied, or some other program's): settings alone are
            // kept as settings; anything more is kept aside too before the file is rewritten.
            r.error = pt.parsed ? "no progress section" : "line " + std::to_string(pt.line) + ": " + pt.error;
            r.settings_kept = pt.parsed && pt.doc.section("s");
            if (r.settings_kept && !pt.settings_alone) keep_copy();
        } else {
            r.error = "cannot read the profile file";
        }
        if (!r.settings_kept) {
            // Keep the player's file: move it aside, never write over it.
            r.moved_to = _keep_aside(true);
            if (r.moved_to.empty()) write_blocked_ = true;
        }
    }
    prev_good_.clear();
    auto backup = files::read_text(backup_path(), FILE_MAX_BYTES);
    if (backup) {
        ProfileText b = read_profile_text(*backup);
        if (b.progress) {
            apply_document(b.doc);
            r.source = LoadResult::Source::Backup;
        }
    }
    if (r.settings_kept) _read_settings(pt.doc.section("s"));
    return r;
}

namespace {
// The profile's file written whole; the text on disk before it, known good, becomes the backup.
bool write_profile(const std::string& path, const std::string& backup, const std::string& prev_good,
                   const std::string& text, std::string* error) {
    if (!prev_good.empty() && prev_good != text && files::exists(path)) {
        // A hard link costs nothing; where the file system has none, write the copy.
        if (!files::link_over(path, backup)) files::write_atomic(backup, prev_good);
    }
    return files::write_atomic(path, text, error);
}
}  // namespace

Save::~Save() { finish_writes(); }

void Save::_write_failed(const std::string& error) {
    if (!storage_problem_.empty()) return;
    storage_problem_ = "cannot write " + path_ + ": " + error;
    storage_lost.emit();
}

bool Save::_write(const std::string& text) {
    finish_writes();  // a write behind goes to the disk first
    if (path_.empty() || write_blocked_) return false;
    std::string error;
    if (!write_profile(path_, backup_path(), prev_good_, text, &error)) {
        _write_failed(error);
        return false;
    }
    prev_good_ = text;
    return true;
}

bool Save::save() {
    bool ok = _write(file_text());
    changed.emit();
    return ok;
}

void Save::save_behind() {
    if (!path_.empty() && !write_blocked_) {
        ++behind_;
        behind::post([this, path = path_, backup = backup_path(), text = file_text()] {
            // Jobs run one after the other, and this profile touches prev_good_ only once they
            // are done: the job is its only user meanwhile.
            std::string error;
            if (write_profile(path, backup, prev_good_, text, &error)) prev_good_ = text;
            else behind_error_ = error;
        });
    }
    changed.emit();
}

void Save::poll_writes() {
    if (behind_ == 0 || behind::pending() > 0) return;
    // Every job has finished: what they wrote is visible here after the writer's own lock.
    behind_ = 0;
    if (!behind_error_.empty()) {
        const std::string error = std::move(behind_error_);
        behind_error_.clear();
        _write_failed(error);
    }
}

void Save::finish_writes() {
    if (behind_ == 0) return;
    behind::wait();
    poll_writes();
}

void Save::_write_settings(ini::Section& s) const {
    s.keys.set("sound", sound);
    s.keys.set("music", music);
    s.keys.set("vibration", vibration);
    s.keys.set("shadows", shadows);
    s.keys.set("pedestrians", pedestrians);
    s.keys.set("quality_checked", quality_checked);
    s.keys.set("session_open", session_open);
    s.keys.set("crash_count", crash_count);
    s.keys.set("safe_gfx", safe_gfx);
    s.keys.set("orientation", orientation);
    Map ds;
    for (const auto& [k, v] : device_secrets) ds.set(k, v);
    s.keys.set("device_secrets", ds);
}

ini::Document Save::to_document() const {
    ini::Document doc;
    Map& p = doc.add_section("p").keys;
    p.set("cash", cash);
    p.set("best", best);
    List owned_ids;
    for (int i : owned) owned_ids.push_back(Value(Cat::car(i).id));
    p.set("owned_ids", owned_ids);
    p.set("car_id", Value(Cat::car(car).id));
    p.set("city", city);
    List cl;
    for (const auto& c : cities) cl.emplace_back(std::string_view(c));
    p.set("cities", cl);
    p.set("daily_streak", daily_streak);
    p.set("daily_last", daily_last);
    List ml;
    for (const auto& m : missions) {
        Map e;
        e.set("idx", m.idx);
        e.set("progress", m.progress);
        e.set("done", m.done);
        ml.push_back(e);
    }
    p.set("missions", ml);
    p.set("runs", runs);
    List tl;
    for (const auto& t : top_runs) {
        Map e;
        e.set("score", t.score);
        e.set("time", t.time);
        e.set("stars", t.stars);
        e.set("date", t.date);
        tl.push_back(e);
    }
    p.set("top_runs", tl);
    p.set("total_cops", total_cops);
    p.set("total_jacks", total_jacks);
    p.set("player_name", player_name);
    p.set("uid", uid);
    Map bs;
    for (const auto& [k, v] : board_sent) bs.set(k, v);
    p.set("board_sent", bs);
    Map bp;
    for (const auto& [k, v] : board_pending) {
        Map e;
        e.set("score", v.score);
        e.set("car", v.car);
        e.set("city", v.city);
        e.set("time", v.time);
        e.set("stars", v.stars);
        bp.set(k, e);
    }
    p.set("board_pending", bp);
    p.set("board_week", board_week);
    List cll;
    for (int64_t c : claimed) cll.emplace_back(c);
    p.set("claimed", cll);
    p.set("free_cash_t", free_cash_t);
    p.set("wheel_free_day", wheel_free_day);
    p.set("wheel_ad_day", wheel_ad_day);
    p.set("wheel_ads", wheel_ads);
    p.set("tutorial_seen", tutorial_seen);
    p.set("rated", rated);
    p.set("rate_last", rate_last);
    p.set("whats_new", whats_new);
    Map pm;
    for (const auto& [k, v] : paint) pm.set(k, v);
    p.set("paint", pm);
    Map cn;
    for (const auto& [k, v] : car_names) cn.set(k, v);
    p.set("car_names", cn);
    List sc;
    for (const auto& s : special_colors) sc.emplace_back(std::string_view(s));
    p.set("special_colors", sc);
    Map up;
    for (const auto& [k, parts] : upgrades) {
        Map e;
        for (const auto& [part, lvl] : parts) e.set(part, lvl);
        up.set(k, e);
    }
    p.set("upgrades", up);
    Map co;
    for (const auto& [k, parts] : cos_owned) {
        List e;
        for (const auto& part : parts) e.push_back(part);
        co.set(k, e);
    }
    p.set("cos_owned", co);
    Map cs;
    for (const auto& [k, parts] : cosmetics) {
        Map e;
        for (const auto& [part, opt] : parts) e.set(part, opt);
        cs.set(k, e);
    }
    p.set("cosmetics", cs);
    if (run_pending) {
        const PendingRun& r = *run_pending;
        Map e;
        e.set("score", r.score);
        e.set("time", r.time);
        e.set("stars", r.stars);
        e.set("cops", r.cops);
        e.set("jacks", r.jacks);
        e.set("date", r.date);
        List feeds;
        for (const auto& f : r.feeds) feeds.push_back(Value(List{Value(f.kind), Value(f.value), Value(f.adds)}));
        e.set("missions", feeds);
        p.set("run_pending", e);
    }
    if (duel_pending) {
        const PendingDuel& d = *duel_pending;
        Map e;
        e.set("duel", d.duel);
        e.set("role", d.role);
        e.set("car", d.car);
        e.set("city", d.city);
        e.set("seed", int64_t(d.seed));
        e.set("stake", d.stake);
        if (d.has_rival) {
            e.set("rival_name", d.rival_name);
            e.set("rival_score", d.rival_score);
            e.set("rival_ghost", d.rival_ghost);
        }
        e.set("at", d.at);
        p.set("duel_pending", e);
    }
    _write_settings(doc.add_section("s"));
    return doc;
}

std::string Save::file_text() const { return ini::write(to_document()); }

std::string Save::cloud_text() const {
    ini::Document doc = to_document();
    doc.erase_section("s");
    return ini::write(doc);
}

void Save::_reset_fields_to_defaults() {
    cash = 0;
    best = 0;
    owned = {0};
    car = 0;
    city = "tehran";
    cities = {"tehran"};
    daily_streak = 0;
    daily_last.clear();
    missions.clear();
    runs = 0;
    top_runs.clear();
    total_cops = 0;
    total_jacks = 0;
    player_name.clear();
    uid.clear();
    board_sent.clear();
    board_pending.clear();
    board_week.clear();
    claimed.clear();
    free_cash_t = 0;
    wheel_free_day.clear();
    wheel_ad_day.clear();
    wheel_ads = 0;
    tutorial_seen = false;
    rated = false;
    rate_last = 0;
    whats_new = 0;
    paint.clear();
    car_names.clear();
    special_colors.clear();
    upgrades.clear();
    cos_owned.clear();
    cosmetics.clear();
    run_pending.reset();
    duel_pending.reset();
    new_unlock.clear();
}

void Save::_read_settings(const ini::Section* sec) {
    static const Map empty;
    const Map& s = sec ? sec->keys : empty;
    sound = read_bool(s, "sound", true);
    music = read_bool(s, "music", true);
    vibration = read_bool(s, "vibration", true);
    shadows = read_bool(s, "shadows", true);
    pedestrians = read_bool(s, "pedestrians", true);
    quality_checked = read_bool(s, "quality_checked", false);
    session_open = read_bool(s, "session_open", false);
    crash_count = read_count(s, "crash_count");
    safe_gfx = read_bool(s, "safe_gfx", false);
    orientation = read_text(s, "orientation", "portrait");
    if (orientation != "portrait" && orientation != "landscape") orientation = "portrait";
    device_secrets.clear();
    if (const Value* dv = s.find("device_secrets"))
        for (const auto& [k, v] : dv->as_map().entries())
            if (v.is_text() && !k.empty() && k.size() <= 96 && !v.as_text().empty() && v.as_text().size() <= 128 &&
                device_secrets.size() < DEVICE_SECRETS_MAX)
                device_secrets[k] = v.as_text();
}

void Save::apply_document(const ini::Document& doc) {
    static const Map empty;
    const ini::Section* ps = doc.section("p");
    const Map& p = ps ? ps->keys : empty;
    _reset_fields_to_defaults();

    cash = read_count(p, "cash");
    best = read_count(p, "best");

    // Cars: the current layout names them by id, the old one by index into LEGACY_ORDER.
    owned.clear();
    auto add_owned = [&](int idx) {
        if (idx >= 0 && !contains(owned, idx)) owned.push_back(idx);
    };
    if (const Value* ids = p.find("owned_ids")) {
        for (const auto& id : texts_of(ids, false)) add_owned(Cat::car_index(id));
        int c = Cat::car_index(read_text(p, "car_id", "paykan"));
        car = c < 0 ? 0 : c;
    } else {
        auto legacy = [](int64_t old) { return Cat::car_index(Cat::LEGACY_ORDER[size_t(std::clamp<int64_t>(old, 0, 8))]); };
        const Value* ov = p.find("owned");
        if (!ov) add_owned(0);
        else
            for (const Value& item : ov->as_list()) {
                int64_t old;
                if (whole(item, &old)) add_owned(legacy(old));
            }
        car = legacy(read_int(p, "car", 0, 0, 8));
    }
    if (!contains(owned, 0)) owned.push_back(0);
    if (!contains(owned, car)) car = 0;

    cities = texts_of(p.find("cities"), true);
    if (!p.find("cities")) cities = {"tehran"};
    if (!contains(cities, std::string("tehran"))) cities.push_back("tehran");
    city = read_text(p, "city", "tehran");
    if (!contains(cities, city) || !Cat::city(city).ready) city = "tehran";

    daily_streak = read_count(p, "daily_streak");
    daily_last = read_date(p, "daily_last");
    runs = read_count(p, "runs");

    for (const Value& item : p.find("top_runs") ? p.find("top_runs")->as_list() : List{}) {
        if (!item.is_map()) continue;
        const Map& m = item.as_map();
        TopRun t;
        t.score = read_count(m, "score");
        const Value* tv = m.find("time");
        double tm = tv ? tv->as_real(0.0) : 0.0;
        t.time = std::isfinite(tm) && tm > 0 ? tm : 0.0;
        t.stars = read_int(m, "stars", 0, 0, 5);
        t.date = read_date(m, "date");
        top_runs.push_back(t);
    }
    std::stable_sort(top_runs.begin(), top_runs.end(), [](const TopRun& a, const TopRun& b) { return a.score > b.score; });
    if (top_runs.size() > TOP_RUNS) top_runs.resize(TOP_RUNS);

    total_cops = read_count(p, "total_cops");
    total_jacks = read_count(p, "total_jacks");
    // A name the rules allow is held to their length, as the settings screen's entry field holds
    // it; one they refuse is left for the start-up to replace.
    player_name = read_text(p, "player_name");
    if (NameRules::check(player_name).empty())
        player_name = trim_name(utf8::cut(trim_name(player_name), NameRules::MAX_LEN));
    uid = read_text(p, "uid");

    if (const Value* bs = p.find("board_sent"))
        for (const auto& [k, v] : bs->as_map().entries()) {
            int64_t n;
            if (whole(v, &n)) board_sent[k] = std::max<int64_t>(n, 0);
        }
    if (const Value* bp = p.find("board_pending"); bp && bp->is_map()) {
        const Map& m = bp->as_map();
        const Value* flat = m.find("score");
        if (!(flat && !flat->is_map()))  // the old layout kept one flat entry: dropped
            for (const auto& [k, v] : m.entries()) {
                if (!v.is_map()) continue;
                const Map& e = v.as_map();
                BoardEntry b;
                b.score = read_count(e, "score");
                b.car = read_text(e, "car");
                b.city = read_text(e, "city");
                b.time = read_count(e, "time");
                b.stars = read_int(e, "stars", 0, 0, 5);
                board_pending[k] = b;
            }
    }
    board_week = read_text(p, "board_week");
    if (const Value* cv = p.find("claimed"))
        for (const Value& item : cv->as_list()) {
            int64_t n;
            if (whole(item, &n)) claimed.push_back(n);
        }
    free_cash_t = read_count(p, "free_cash_t");
    wheel_free_day = read_date(p, "wheel_free_day");
    wheel_ad_day = read_date(p, "wheel_ad_day");
    wheel_ads = read_int(p, "wheel_ads", 0, 0, WHEEL_ADS_PER_DAY);
    tutorial_seen = read_bool(p, "tutorial_seen", false);
    rated = read_bool(p, "rated", false);
    rate_last = read_count(p, "rate_last");
    whats_new = read_count(p, "whats_new");

    if (const Value* pv = p.find("paint"))
        for (const auto& [k, v] : pv->as_map().entries()) {
            std::string h = hex_or_empty(v.as_text());
            if (!h.empty()) paint[k] = h;
        }
    if (const Value* nv = p.find("car_names"))
        for (const auto& [k, v] : nv->as_map().entries()) {
            if (Cat::car_index(k) < 0 || !v.is_text() || !NameRules::check(v.as_text()).empty()) continue;
            std::string n = trim_name(utf8::cut(trim_name(v.as_text()), NameRules::CAR_MAX_LEN));
            if (!n.empty()) car_names[k] = n;
        }
    special_colors = texts_of(p.find("special_colors"), true);
    if (const Value* uv = p.find("upgrades"))
        for (const auto& [k, v] : uv->as_map().entries())
            for (const auto& [part, lvl] : v.as_map().entries()) {
                int64_t n;
                if (whole(lvl, &n) && n > 0) upgrades[k][part] = std::min<int64_t>(n, Cat::UPGRADE_MAX);
            }
    if (const Value* ov = p.find("cos_owned"))
        for (const auto& [k, v] : ov->as_map().entries()) {
            auto parts = texts_of(&v, true);
            if (!parts.empty()) cos_owned[k] = parts;
        }
    if (const Value* cv = p.find("cosmetics"))
        for (const auto& [k, v] : cv->as_map().entries())
            for (const auto& [part, opt] : v.as_map().entries())
                if (opt.is_text()) cosmetics[k][part] = opt.as_text();

    // Missions: exactly three valid slots when any are stored. A slot that names no template
    // (another build's table, a damaged file) is replaced in place by a new draw.
    if (const Value* mv = p.find("missions"); mv && !mv->as_list().empty()) {
        const List& ml = mv->as_list();
        std::vector<bool> valid;
        for (size_t i = 0; i < 3; ++i) {
            MissionSlot s;
            bool ok = false;
            if (i < ml.size() && ml[i].is_map()) {
                const Map& m = ml[i].as_map();
                const Value* iv = m.find("idx");
                int64_t idx;
                // 2.0 names template 2; 2.5 names none and is redrawn like any unknown index.
                bool integral = iv && whole(*iv, &idx) && (!iv->is_real() || iv->as_real() == double(idx));
                if (integral && idx >= 0 && idx < Cat::MISSION_COUNT) {
                    s.idx = int(idx);
                    s.progress = read_int(m, "progress", 0, 0, Cat::MISSIONS[size_t(idx)].goal);
                    s.done = read_bool(m, "done", false);
                    ok = true;
                }
            }
            missions.push_back(s);
            valid.push_back(ok);
        }
        for (size_t i = 0; i < 3; ++i) {
            if (valid[i]) continue;
            std::vector<MissionSlot> present;
            for (size_t k = 0; k < 3; ++k)
                if (valid[k]) present.push_back(missions[k]);
            missions[i] = _new_mission(present);
            valid[i] = true;
        }
    }

    // A finished run not counted yet.
    if (const Value* rv = p.find("run_pending"); rv && rv->is_map()) {
        const Map& m = rv->as_map();
        PendingRun r;
        r.score = read_count(m, "score");
        const Value* tv = m.find("time");
        const double tm = tv ? tv->as_real(0.0) : 0.0;
        r.time = std::isfinite(tm) && tm > 0 ? tm : 0.0;
        r.stars = read_int(m, "stars", 1, 1, 5);
        r.cops = read_count(m, "cops");
        r.jacks = read_count(m, "jacks");
        r.date = read_date(m, "date");
        if (const Value* fv = m.find("missions"))
            for (const Value& item : fv->as_list()) {
                const List& f = item.as_list();
                int64_t n;
                if (f.size() != 3 || !f[0].is_text() || f[0].as_text().empty() || f[0].as_text().size() > 32 ||
                    !whole(f[1], &n) || !f[2].is_bool())
                    continue;
                r.feeds.push_back({f[0].as_text(), std::max<int64_t>(n, 0), f[2].as_bool()});
                if (r.feeds.size() >= PendingRun::MAX_FEEDS) break;
            }
        run_pending = std::move(r);
    }

    // An accepted duel not raced yet: its stake is paid, so a readable record is kept whatever
    // else is odd about it; one without a duel id or a side is no duel.
    if (const Value* dv = p.find("duel_pending"); dv && dv->is_map()) {
        const Map& m = dv->as_map();
        PendingDuel d;
        d.duel = read_count(m, "duel");
        d.role = read_text(m, "role");
        d.car = read_text(m, "car").substr(0, 32);
        d.city = read_text(m, "city").substr(0, 32);
        d.seed = static_cast<uint32_t>(read_int(m, "seed", 0, 0, 0xFFFFFFFFLL));
        d.stake = read_count(m, "stake");
        if (const Value* rn = m.find("rival_name"); rn && rn->is_text()) {
            d.has_rival = true;
            d.rival_name = utf8::cut(rn->as_text(), 32);
            d.rival_score = read_count(m, "rival_score");
            d.rival_ghost = read_text(m, "rival_ghost");
            if (d.rival_ghost.size() > PendingDuel::GHOST_MAX) d.rival_ghost.clear();
        }
        d.at = read_count(m, "at");
        if (d.duel > 0 && (d.role == "a" || d.role == "b")) duel_pending = std::move(d);
    }

    _read_settings(doc.section("s"));
}

bool Save::apply_cloud_text(std::string_view text) {
    if (text.size() > CLOUD_MAX_BYTES) return false;
    ini::Limits limits;
    limits.max_bytes = CLOUD_MAX_BYTES;
    limits.max_depth = CLOUD_MAX_DEPTH;
    limits.max_values = FILE_MAX_VALUES;
    ini::ParseResult res = ini::parse(text, limits);
    if (!res.ok) return false;
    const ini::Section* cp = res.doc.section("p");
    if (!cp) return false;
    // Progress from the cloud, this device's settings as they are now.
    ini::Document doc;
    doc.add_section("p").keys = cp->keys;
    _write_settings(doc.add_section("s"));
    if (!_write(ini::write(doc))) return false;
    std::vector<int64_t> local_claimed = claimed;
    std::optional<PendingDuel> local_duel = duel_pending;
    apply_document(doc);
    // A duel accepted (and paid for) on this device stays this device's to race.
    if (local_duel) duel_pending = std::move(local_duel);
    // A claim paid on either device stays paid.
    for (int64_t id : local_claimed)
        if (!contains(claimed, id)) claimed.push_back(id);
    if (!_name_ok(player_name)) player_name = default_driver_name();
    if (missions.empty()) _fill_missions();
    // A run the other device had not counted when it sent this text counts here.
    if (run_pending) _count_pending();
    save();
    return true;
}

void Save::reset_progress() {
    std::vector<int64_t> keep_claimed = claimed;
    std::string keep_uid = uid;
    bool keep_rated = rated;
    int64_t keep_rate_last = rate_last;
    _reset_fields_to_defaults();
    claimed = keep_claimed;
    uid = keep_uid;
    rated = keep_rated;
    rate_last = keep_rate_last;
    player_name = default_driver_name();
    _fill_missions();
    whats_new = Cat::WHATS_NEW;
    save();
}

}  // namespace zb
