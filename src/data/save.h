#pragma once
// The player profile: progress and device settings for the whole process. It owns the profile
// file (save.cfg in the per-user data folder), loads it at start with every migration of older
// layouts, writes it whole at every change, turns progress into cloud text and back, and resets
// progress on request. Other subsystems read the fields directly; code that sets a field directly
// calls save() itself.
//
// The file is never lost: every write is atomic (temporary file and rename), the last good file
// is kept as save.cfg.bak, and a file that can't be parsed is moved aside (save.cfg.bad-<time>)
// and the backup tried before the defaults. A file that reads but for a few values (a number
// beyond the format's range) or under a damaged header keeps everything else; its bytes are kept
// aside the same way before it is rewritten, and it never becomes the backup. So is a file with
// no progress that holds anything beyond one settings section. A finished run stays pending in
// the file from its end until it is counted, so no way of leaving the game loses it or counts it
// twice.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/cat.h"
#include "data/signal.h"
#include "platform/core/color.h"
#include "platform/core/ini.h"

namespace zb {

class Clock;
class Rng;

// One active mission.
struct MissionSlot {
    int idx = 0;           // row of Cat::MISSIONS
    int64_t progress = 0;  // 0 up to the goal
    bool done = false;     // true once the goal is reached, until the reward is claimed
    bool operator==(const MissionSlot&) const = default;
};

struct TopRun {
    int64_t score = 0;
    double time = 0;  // seconds
    int64_t stars = 0;
    std::string date;  // local date "YYYY-MM-DD"
    bool operator==(const TopRun&) const = default;
};

// A leaderboard entry not uploaded yet.
struct BoardEntry {
    int64_t score = 0;
    std::string car;   // car id
    std::string city;  // city id
    int64_t time = 0;  // whole seconds
    int64_t stars = 0;
    bool operator==(const BoardEntry&) const = default;
};

// Cosmetic part id -> colour of the fitted option, in table order; only parts that fit the car,
// are owned and have a valid option fitted.
struct CosColors {
    std::vector<std::pair<std::string, Color>> entries;
    const Color* find(std::string_view part) const {
        for (const auto& e : entries)
            if (e.first == part) return &e.second;
        return nullptr;
    }
    bool has(std::string_view part) const { return find(part) != nullptr; }
    size_t size() const { return entries.size(); }
    bool empty() const { return entries.empty(); }
};

// A finished run whose record is not counted yet. It is kept in the profile (section p, key
// run_pending) from the run's end, in the same write as the run's cash, until the player leaves
// the result; a start that finds one counts it.
struct PendingRun {
    struct Feed {
        std::string kind;   // mission kind
        int64_t value = 0;
        bool adds = false;  // adds to the progress; else the best single value is kept
        bool operator==(const Feed&) const = default;
    };
    static constexpr size_t MAX_FEEDS = 32;
    int64_t score = 0;
    double time = 0;  // seconds of chase
    int64_t stars = 1;
    int64_t cops = 0, jacks = 0;
    std::string date;          // local date of the run's end
    std::vector<Feed> feeds;   // mission reports, in the order they are made
    bool operator==(const PendingRun&) const = default;
};

// A duel the online service has accepted (the stake paid) whose race has not started. It is kept
// in the profile (section p, key duel_pending) from the acceptance, in the same write as the
// stake, until the race starts, so that a closed or replaced screen never loses the stake; the
// duel screen offers it at its next opening.
struct PendingDuel {
    static constexpr size_t GHOST_MAX = 128 * 1024;  // characters of the rival's ghost text
    int64_t duel = 0;
    std::string role;  // "a" or "b"
    std::string car, city;
    uint32_t seed = 0;
    int64_t stake = 0;
    bool has_rival = false;
    std::string rival_name;
    int64_t rival_score = 0;
    std::string rival_ghost;
    int64_t at = 0;  // Unix seconds of the acceptance
    bool operator==(const PendingDuel&) const = default;
};

// What loading the profile file found. Failures are values: the game starts either way.
struct LoadResult {
    enum class Source { None, File, Backup };
    Source source = Source::None;  // where the progress came from (None: defaults)
    bool existed = false;          // the profile file was there
    std::string error;             // what failed with the profile file, "" when nothing did
    std::string moved_to;          // where an unreadable file was moved aside
    std::string copied_to;         // where a file read in part (bad values, a damaged header, more
                                   // than settings alone) was kept as it was
    bool settings_kept = false;    // a file with settings and no progress: its settings were kept
    bool counted_run = false;      // a run left pending by the last session was counted
    std::string storage_problem;   // why the profile can't be kept on disk, "" when it can
};

// A profile file's text as the game reads it: within the file's limits, and with the progress
// found where a damaged header left it (the line deleted or garbled, the name renamed, or holding a
// NUL or bad UTF-8: its keys then sit in another section, or in none).
struct ProfileText {
    bool parsed = false;          // the text parses (or all of it but a damaged first line)
    ini::Document doc;            // the progress in section p when there is any, settings in s
    bool progress = false;        // section p of doc holds the file's progress
    bool header_damaged = false;  // the progress was found under a damaged header
    bool settings_alone = false;  // the file holds one settings section and nothing else
    std::string error;            // why it doesn't parse
    int line = 0;                 // the line of that failure
    int bad_values = 0;           // numbers beyond the format, each read as null (ini::ParseResult)
    int bad_line = 0;
};

struct SaveOptions {
    std::string path;         // profile file; "" for save.cfg in the per-user data folder
    std::string legacy_path;  // former build's profile; "" for Ostrelvane/save.cfg under the system folder
    Clock* clock = nullptr;   // nullptr: Clock::get()
    Rng* rng = nullptr;       // nullptr: Rng::global()
    bool phone = false;       // the game runs on a phone
    bool store_build = false; // the build targets an app store
    bool dev_run = false;     // a development run
    std::function<void(int)> vibrate;  // the handheld vibration of the platform, when there is one
};

class Save {
public:
    static constexpr const char* FILE_NAME = "save.cfg";
    static constexpr const char* TEST_FILE_NAME = "test_save.cfg";
    static constexpr const char* LEGACY_FOLDER = "Ostrelvane";
    static constexpr const char* TEST_TOOL_FLAG = "--test-tool";
    static constexpr int WHEEL_ADS_PER_DAY = 3;
    static constexpr size_t TOP_RUNS = 5;
    static constexpr size_t CLOUD_MAX_BYTES = 1u << 20;
    static constexpr int CLOUD_MAX_DEPTH = 8;
    // What a profile file may be: a real one is a few kilobytes; anything beyond these is refused
    // at once (and kept aside as damaged) instead of costing the start-up time or memory.
    static constexpr size_t FILE_MAX_BYTES = 4u << 20;
    static constexpr size_t FILE_MAX_VALUES = 250'000;
    static constexpr int FILE_MAX_DEPTH = 16;
    static ini::Limits file_limits() { return {FILE_MAX_BYTES, FILE_MAX_DEPTH, FILE_MAX_VALUES}; }
    // Reads a profile file's text as load_data does (the inspection tool reads it so too).
    static ProfileText read_profile_text(std::string_view text);
    static constexpr std::string_view DEFAULT_NAME_PREFIX = "راننده‌ی ";

    // ---- progress (section p)
    int64_t cash = 0;
    int64_t best = 0;
    std::vector<int> owned{0};  // car indices; stored as owned_ids (car ids)
    int car = 0;                // stored as car_id
    std::string city = "tehran";
    std::vector<std::string> cities{"tehran"};
    int64_t daily_streak = 0;
    std::string daily_last;
    std::vector<MissionSlot> missions;
    int64_t runs = 0;
    std::vector<TopRun> top_runs;
    int64_t total_cops = 0;
    int64_t total_jacks = 0;
    std::string player_name;
    std::string uid;
    std::map<std::string, int64_t> board_sent;
    std::map<std::string, BoardEntry> board_pending;
    std::string board_week;
    std::vector<int64_t> claimed;
    int64_t free_cash_t = 0;
    std::string wheel_free_day;
    std::string wheel_ad_day;
    int64_t wheel_ads = 0;
    bool tutorial_seen = false;
    bool rated = false;
    int64_t rate_last = 0;
    int64_t whats_new = 0;
    std::map<std::string, std::string> paint;      // car id -> "#rrggbb"
    std::map<std::string, std::string> car_names;  // car id -> custom name
    std::vector<std::string> special_colors;
    std::map<std::string, std::map<std::string, int64_t>> upgrades;       // car id -> part -> level
    std::map<std::string, std::vector<std::string>> cos_owned;            // car id -> parts
    std::map<std::string, std::map<std::string, std::string>> cosmetics;  // car id -> part -> option
    std::optional<PendingRun> run_pending;  // a finished run not counted yet; stored only when set
    std::optional<PendingDuel> duel_pending;  // an accepted duel not raced yet; stored only when set

    // ---- device settings (section s)
    bool sound = true;
    bool music = true;
    bool vibration = true;
    bool shadows = true;
    bool pedestrians = true;
    bool quality_checked = false;
    bool session_open = false;
    int64_t crash_count = 0;
    bool safe_gfx = false;
    std::string orientation = "portrait";
    // The game backend's secret of this install, by the device key it was issued for (the online
    // service's under "online|" and the key). Device section only: it never goes into the cloud
    // text, and a reset keeps it.
    std::map<std::string, std::string> device_secrets;
    static constexpr size_t DEVICE_SECRETS_MAX = 8;

    // ---- not stored
    std::string new_unlock;  // prize paint won since it was last announced

    // ---- events
    Signal<> changed;               // after every save, whatever the write's outcome
    Signal<int64_t> cash_changed;   // after add_cash and spend, with the new cash
    Signal<> storage_lost;          // when a failed save first sets storage_problem()

    explicit Save(SaveOptions opts = {});
    ~Save();  // waits for its writes behind
    Save(const Save&) = default;
    Save& operator=(const Save&) = default;

    // Process start: picks the file (test profile on --test-tool), copies the former build's
    // profile in when there is none, loads, names the driver and draws missions as needed.
    LoadResult start(const std::vector<std::string>& args = {});
    // The process's profile, created by create() at start.
    static Save& get();
    static Save& create(SaveOptions opts, const std::vector<std::string>& args);
    static bool exists();

    const std::string& path() const { return path_; }
    std::string backup_path() const { return path_ + ".bak"; }
    const std::string& legacy_path() const { return legacy_path_; }
    void set_path(std::string p) {
        finish_writes();
        path_ = std::move(p);
        prev_good_.clear();
    }

    // ---- file
    // Writes the whole profile, then emits changed. False when the write failed (the fields keep
    // their values, so the next save writes them again).
    bool save();
    // The same write done behind the game's frames (platform/core/behind.h): the text is made
    // now, the file written on the writer's thread. For writes nobody waits on (a run's end and
    // its count); a failure is said as save() says it, at the next poll_writes or write.
    void save_behind();
    // Takes the outcome of the writes behind that have finished (a failure sets
    // storage_problem() and emits storage_lost, as a failed save does). Never waits.
    void poll_writes();
    // Waits until the writes behind are on the disk, then takes their outcome.
    void finish_writes();
    LoadResult load_data();
    bool import_legacy(const std::string& source);
    // The writer's text of both sections.
    std::string file_text() const;
    ini::Document to_document() const;
    std::string cloud_text() const;
    bool apply_cloud_text(std::string_view text);
    void reset_progress();
    // Reads a parsed profile document into the fields, with every migration. Missing keys give
    // defaults; values of the wrong type or out of range give defaults or are clamped.
    void apply_document(const ini::Document& doc);

    // ---- settings by name ("sound", "music", "vibration", "shadows", "pedestrians")
    bool setting(std::string_view name) const;
    bool set_setting(std::string_view name, bool on);  // false for an unknown name; does not save

    // ---- money
    void add_cash(int64_t n);
    bool spend(int64_t n);

    // ---- runs
    bool record_run(int64_t score, double time, int64_t stars);
    // At a run's end: the run's record is kept pending and its cash credited, in one write.
    // `same_run`: a later end of a revived run, whose record replaces the earlier one; any other
    // record still pending is counted first, in the same write.
    // `behind`: the write is done behind the frames (save_behind).
    void hold_run(PendingRun run, int64_t cash, bool same_run, bool behind = false);
    // Counts the pending run (first replaced by `latest` when given; its date kept): the mission
    // reports in order, the lifetime totals and record_run; then clears it; one write. Returns
    // the missions it completed; nothing happens when no run is pending and none is given.
    std::vector<const MissionDef*> count_run(const PendingRun* latest = nullptr, bool behind = false);

    // ---- storage
    // Why the profile can't be kept on disk this session ("" while it can): no data folder, a
    // folder that is not ours or can't be written, or a save that failed.
    const std::string& storage_problem() const { return storage_problem_; }
    // True once per profile object, when there is a problem to tell the player about.
    bool take_storage_notice(std::string* why);

    // ---- missions
    std::vector<const MissionDef*> mission_report(std::string_view kind, int64_t value, bool cumulative = false);
    bool has_mission_of(const std::vector<std::string_view>& kinds) const;
    int64_t claim_mission(int slot);
    std::string mission_text(const MissionSlot& slot) const;
    int64_t active_delivery_goal() const;
    int64_t active_barricade_goal() const;

    // ---- daily reward
    bool daily_available() const;
    int64_t claim_daily();

    // ---- fortune wheel
    bool wheel_free_available() const;
    int wheel_ads_left() const;
    void use_wheel_spin(bool by_ad);

    // ---- garage state of a car index
    Color car_color(int i) const;
    std::string car_color_hex(int i) const;
    void set_paint(int i, const Color& color, bool factory);
    std::string custom_car_name(int i) const;
    std::string car_label(int i) const;
    void set_car_name(int i, std::string_view name);
    int upgrade_level(int i, std::string_view part) const;
    int upgrade_level_sum(int i) const;
    bool buy_upgrade(int i, std::string_view part);
    CarDef tuned_stats(int i) const;
    bool has_cos(int i, std::string_view part) const;
    std::string cos_option(int i, std::string_view part) const;
    // With fit, the bought part is fitted in that option by the same write.
    bool buy_cos(int i, std::string_view part, std::string_view fit = "");
    void set_cos(int i, std::string_view part, std::string_view option);
    CosColors cos_colors(int i) const;
    // Purchases (buy_upgrade and buy_cos too): each takes the price and grants the item in one
    // write of the profile; when that write fails, neither happens and false is returned.
    bool buy_car(int i);                        // a car not owned: owned and driven from now on
    bool buy_paint(int i, const Color& color);  // PAINT_FEE for a colour that is not the factory one

    // ---- prize paints and cities
    bool has_color(std::string_view id) const;
    bool unlock_color(std::string_view id);
    bool has_city(std::string_view id) const;
    bool unlock_city(std::string_view id);

    // ---- device helpers
    int view_msaa() const;  // samples for offscreen car views: 0 or 4
    void vibrate(int ms) const;
    bool rate_due() const;

    // Today's local date, "YYYY-MM-DD", from the installed clock.
    static std::string today();
    std::string today_here() const;

    // A new default driver name: "راننده‌ی " and three Persian digits.
    std::string default_driver_name();

private:
    void _reset_fields_to_defaults();
    std::vector<const MissionDef*> _report(std::string_view kind, int64_t value, bool cumulative);
    void _record(int64_t score, double time, int64_t stars, const std::string& date);
    std::vector<const MissionDef*> _count_pending();
    std::string _keep_aside(bool move);
    MissionSlot _new_mission(const std::vector<MissionSlot>& present);
    void _fill_missions();
    void _garage_event(std::string_view kind, const Color* color);
    bool _car_condition(const MissionDef& m) const;
    bool _paint_condition(const MissionDef& m) const;
    bool _write(const std::string& text);
    void _write_failed(const std::string& error);
    void _read_settings(const ini::Section* s);
    void _write_settings(ini::Section& s) const;
    bool _name_ok(const std::string& name) const;
    Clock& _clock() const;
    Rng& _rng() const;
    // Takes the price and runs grant, then writes once; a failed write puts back the cash and
    // every garage field grant may touch.
    bool _purchase(int64_t price, const std::function<void()>& grant);

    SaveOptions opts_;
    std::string path_;
    std::string legacy_path_;
    std::string prev_good_;     // the text on disk, known good (we wrote or read it)
    // Writes behind not yet taken; while there are some, only their jobs touch prev_good_.
    int behind_ = 0;
    std::string behind_error_;  // the last failure of a write behind, set by its job
    bool write_blocked_ = false;  // an unreadable file could not be moved aside
    std::string storage_problem_;
    bool storage_told_ = false;     // the player has been told about storage_problem_
};

// Two colours are the same when their red, green and blue differ by less than 0.03 in sum.
bool same_color(const Color& a, const Color& b);

}  // namespace zb
