// The dialogs the shell opens by itself: the rating prompt, the cloud-restore offer, the release
// notes, the update notice (optional, or forced with no way on) and the exit question.
#include <cstdlib>
#include <ctime>

#include "data/cat.h"
#include "data/fa.h"
#include "data/save.h"
#include "platform/core/clock.h"
#include "services/board.h"
#include "services/update_checker.h"
#include "ui/screens/builders.h"
#include "ui/screens/pieces.h"
#include "ui/ui_icon.h"

namespace zb {

using namespace zb::ui;

namespace {
namespace txt {
const char* const RATE_TITLE = "نظرت چیه؟";
// The store's name goes between this text and RATE_ASK_END with nothing added, so the space that
// ends this one and the space that starts the other must stay.
const char* const RATE_ASK = "اگه از «زرباد!» خوشت اومده، با یه امتیاز توی ";
const char* const RATE_ASK_END = " بهمون کمک کن. ممنون!";
const char* const RATE_YES = "امتیاز می‌دم";
const char* const LATER = "بعداً";
const char* const RESTORE_TITLE = "پیشرفتت پیدا شد!";
const char* const RESTORE_FOUND = "یه نسخه‌ی ذخیره‌شده از بازی‌ات روی سرور هست:";
const char* const RESTORE_RUNS = "تعقیب‌ها";
const char* const RESTORE_BEST = "بهترین امتیاز";
const char* const RESTORE_CASH = "پول";
const char* const RESTORE_WARN = "اگه بازیابی نکنی، پیشرفت فعلی این گوشی جاش رو می‌گیره.";
const char* const RESTORE_YES = "بازیابی کن";
const char* const RESTORE_NO = "نه، همین گوشی";
// The release number is written out here in Persian digits and does not follow Cat::app_version(),
// so a new release needs this title edited together with NEWS.
const char* const NEWS_TITLE = "آپدیت زرباد، نسخه ۱.۵.۵!";
const char* const OK = "باشه";
const char* const UPDATE_DEFAULT = "نسخه‌ی جدید بازی منتشر شده. لطفاً بازی را به‌روزرسانی کن.";
const char* const UPDATE_YOURS = "نسخه‌ی شما ";
// The arrow points left because the line reads from right to left: the installed version comes
// first and the new one follows it.
const char* const UPDATE_NEW = "  ←  نسخه‌ی جدید ";
const char* const UPDATE_GO = "به‌روزرسانی";
const char* const EXIT_TITLE = "خروج از بازی؟";
const char* const EXIT_ASK = "مطمئنی می‌خواهی از بازی خارج شوی؟";
const char* const STAY = "ماندن";
const char* const LEAVE = "خروج";

// One row of the release notes. `icon` is a UIIcon kind; a name UIIcon doesn't know still draws,
// but as a plain disc.
struct News {
    const char* icon;
    const char* line;
};
// The content of this release, one line a topic.
const News NEWS[] = {
    {"home", "دو شهر تازه: شمال سرسبز با رشت و ساری، و کرمانشاه با طاق بستان و بیستون"},
    {"car", "نُه ماشین جدید به گاراژ اضافه شد"},
    {"person", "عابرها توی پیاده‌روها راه می‌رن و وقتی ماشین نزدیک می‌شه فرار می‌کنن"},
    {"records", "حالا با دکمه‌ی اسم توی «ماشین‌های من» می‌تونی برای ماشینت اسم بذاری"},
    {"wrench", "رفع اشکال‌ها: لمس و اسکرول جدول رکوردها، ماشینی که پشت سکو می‌رفت، و اجرای روان‌تر"},
};
}  // namespace txt

const Color SOFT = Color(0.92f, 0.95f, 1.0f, 1);

// Reads a whole number from the arguments, or `def` when the key is absent or the text is not
// entirely a number. A number too large for long long comes back as that type's limit, as strtoll
// gives it.
int64_t arg_int(const ScreenArgs& a, const char* key, int64_t def) {
    auto it = a.find(key);
    if (it == a.end()) return def;
    char* end = nullptr;
    const long long v = std::strtoll(it->second.c_str(), &end, 10);
    // The end pointer must stand on the terminator, so "42" gives 42 while "42x" gives `def`. An
    // empty text also ends on its terminator, which is why it is ruled out separately.
    return end && *end == '\0' && !it->second.empty() ? static_cast<int64_t>(v) : def;
}
// The default covers a missing key alone: a key stored with an empty text returns that empty text.
std::string arg_text(const ScreenArgs& a, const char* key, const std::string& def = "") {
    auto it = a.find(key);
    return it == a.end() ? def : it->second;
}
}  // namespace

void Screens::open_rate() {
    Save* prof = profile();
    // Counted as shown whatever the answer.
    if (prof) {
        prof->rate_last = Clock::get().unix_time();
        prof->save();
    }
    DialogView d = _begin("rate", txt::RATE_TITLE, 1000, false);
    const TargetStore store = build_settings().store;
    d.body->add(pieces::message(std::string(txt::RATE_ASK) + store_display_name(store) + txt::RATE_ASK_END, 40, SOFT, 8));
    auto* row = static_cast<HBox*>(d.body->add(pieces::buttons_row()));
    // The button may outlive the Screens object, so the lambda carries a life handle and tests it
    // before `this` is touched. The other buttons of these dialogs do the same.
    pieces::add_button(row, txt::RATE_YES, UIK::GREEN, UIK::GREEN_D, 46, {400, 110}, [this, h = handle(), store] {
        if (!h.alive()) return;
        // The profile is asked for again at the press instead of keeping `prof`, which could be
        // stale by then.
        if (Save* p = profile()) {
            p->rated = true;
            p->save();
        }
        // An empty address opens nothing, yet the answer is already saved as rated and the dialog
        // still closes.
        const std::string url = rating_url(store, Cat::app_package());
        if (main && !url.empty()) main->open_link(url);
        close();
    });
    pieces::add_button(row, txt::LATER, UIK::GRAY, UIK::GRAY_D, 46, {280, 110}, [this, h = handle()] {
        if (h.alive()) close();
    });
}

void Screens::open_restore(const RestoreOffer& offer) {
    DialogView d = _begin("restore", txt::RESTORE_TITLE, 1050, false);
    // These keys are the ones build_restore_screen reads back, so the dialog can be opened again
    // by its id with the same figures. A key renamed here must be renamed there.
    current_args = {{"runs", std::to_string(offer.runs)}, {"best", std::to_string(offer.best)},
                    {"cash", std::to_string(offer.cash)}};
    d.body->add(pieces::message(txt::RESTORE_FOUND, 40, SOFT, 8));
    d.body->add(pieces::row(txt::RESTORE_RUNS, Fa::num(offer.runs), UIK::WHITE, 42));
    d.body->add(pieces::row(txt::RESTORE_BEST, Fa::num(offer.best), UIK::GOLD, 42));
    d.body->add(pieces::row(txt::RESTORE_CASH, Fa::num(offer.cash), UIK::GOLD, 42));
    d.body->add(pieces::message(txt::RESTORE_WARN, 34, Color(0.85f, 0.88f, 1.0f, 1), 6));
    auto* row = static_cast<HBox*>(d.body->add(pieces::buttons_row()));
    pieces::add_button(row, txt::RESTORE_YES, UIK::GREEN, UIK::GREEN_D, 46, {400, 110}, [this, h = handle()] {
        if (!h.alive()) return;
        Board* b = main ? main->board() : nullptr;
        // Without a board, or when the restore is refused, `ok` is false and the press merely
        // closes the dialog.
        const bool ok = b && b->accept_restore();
        // The shell's pointer is copied to a local before close(), so the reload afterwards
        // depends on neither this object nor the lambda's captures.
        ScreenShell* shell = main;
        close();
        // The whole shell is built again on the restored profile.
        if (ok && shell) shell->reload_after_restore();
    });
    pieces::add_button(row, txt::RESTORE_NO, UIK::GRAY, UIK::GRAY_D, 42, {360, 110}, [this, h = handle()] {
        if (!h.alive()) return;
        // The refusal is reported to the board before closing; without a board there is nobody to
        // tell and the dialog just closes.
        if (Board* b = main ? main->board() : nullptr) b->decline_restore();
        close();
    });
}

void Screens::open_whats_new() {
    // Stamped when shown: the notes come once a release, even if the game is left meanwhile.
    if (Save* prof = profile()) {
        prof->whats_new = Cat::WHATS_NEW;
        prof->save();
    }
    DialogView d = _begin("whatsnew", txt::NEWS_TITLE, 1300, false);
    // Each topic becomes a row: an icon of fixed size and a wrapping label that takes the width
    // left over. A new entry in NEWS needs no change here.
    for (const txt::News& n : txt::NEWS) {
        auto* line = static_cast<HBox*>(d.body->add(pieces::hbox(20)));
        auto* icon = line->make<UIIcon>(n.icon, UIK::YELLOW);
        icon->custom_min_size = UIK::pv({72, 72});
        icon->v_flags = SIZE_SHRINK_CENTER;
        auto l = UIK::label(n.line, 38, UIK::WHITE, 8);
        l->autowrap = true;
        l->h_align = HAlign::Right;  // starts next to the icon
        l->v_align = VAlign::Center;
        l->h_flags = SIZE_EXPAND_FILL;
        line->add(std::move(l));
    }
    auto* row = static_cast<HBox*>(d.body->add(pieces::buttons_row()));
    pieces::add_button(row, txt::OK, UIK::GREEN, UIK::GREEN_D, 50, {360, 110}, [this, h = handle()] {
        if (h.alive()) close();
    });
}

void Screens::open_update(const UpdateInfo& info) {
    // Whether the update is forced is carried by the screen's id and is not among current_args;
    // build_update_screen turns the id back into the flag. Both ids must therefore stay in step
    // with that builder.
    DialogView d = _begin(info.force ? "update_force" : "update", info.title, 1000, false);
    current_args = {{"version", info.version}, {"title", info.title}, {"message", info.message}, {"url", info.url}};
    // The default text is chosen for display alone. current_args keeps the empty message, so a
    // dialog rebuilt from it arrives at the same default again.
    d.body->add(pieces::message(info.message.empty() ? txt::UPDATE_DEFAULT : info.message, 38, SOFT, 8));
    auto versions = UIK::label(std::string(txt::UPDATE_YOURS) + Fa::digits(Cat::app_version()) + txt::UPDATE_NEW +
                                   Fa::digits(info.version),
                               30, Color(0.7f, 0.75f, 0.9f, 1), 0);
    versions->h_align = HAlign::Center;
    d.body->add(std::move(versions));
    auto* row = static_cast<HBox*>(d.body->add(pieces::buttons_row()));
    // The address is copied because `info` is a reference, and build_update_screen passes a local
    // that is gone long before the button is pressed.
    const std::string url = info.url;
    // The notice stays open: a forced one has no button that closes it.
    pieces::add_button(row, txt::UPDATE_GO, UIK::GREEN, UIK::GREEN_D, 46, {440, 110}, [this, h = handle(), url] {
        if (h.alive() && main && !url.empty()) main->open_link(url);
    });
    // An optional notice gets two buttons, 440 and 260 wide; a forced one is left with the first
    // alone.
    if (!info.force)
        pieces::add_button(row, txt::LATER, UIK::GRAY, UIK::GRAY_D, 46, {260, 110}, [this, h = handle()] {
            if (h.alive()) close();
        });
}

void Screens::open_exit() {
    DialogView d = _begin("exit", txt::EXIT_TITLE, 900, true);
    auto ask = UIK::label(txt::EXIT_ASK, 40, Color(0.9f, 0.93f, 1.0f, 1), 8);
    ask->h_align = HAlign::Center;
    d.body->add(std::move(ask));
    auto* row = static_cast<HBox*>(d.body->add(pieces::buttons_row()));
    pieces::add_button(row, txt::STAY, UIK::GREEN, UIK::GREEN_D, 48, {300, 120}, [this, h = handle()] {
        if (h.alive()) close();
    });
    // Leaving doesn't close the dialog; the shell takes over in quit_game(). Without a shell the
    // press does nothing.
    pieces::add_button(row, txt::LEAVE, UIK::RED, UIK::RED_D, 48, {300, 120}, [this, h = handle()] {
        if (h.alive() && main) main->quit_game();
    });
}

// ---- builders: opened by id, the arguments they were opened with (or stand-ins)

void build_rate_screen(Screens& s, const std::string&, const ScreenArgs&) { s.open_rate(); }

// A waiting offer wins over the arguments, so a rebuilt dialog shows what the board holds now and
// not the figures recorded earlier. The offer is copied into `o`, which keeps open_restore
// independent of later changes on the board.
void build_restore_screen(Screens& s, const std::string&, const ScreenArgs& a) {
    RestoreOffer o;
    // The offer waiting with the backend comes first; a bare id (--screen) shows a stand-in.
    if (Board* b = s.main ? s.main->board() : nullptr; b && b->offer()) o = *b->offer();
    else o = RestoreOffer{arg_int(a, "runs", 42), arg_int(a, "best", 123456), arg_int(a, "cash", 25000)};
    s.open_restore(o);
}

void build_whatsnew_screen(Screens& s, const std::string&, const ScreenArgs&) { s.open_whats_new(); }

// Serves both update ids. For example, "update_force" with no arguments gives a forced notice for
// version 1.6.0 with the default title, the default message and a button that opens nothing, as
// the address is empty.
void build_update_screen(Screens& s, const std::string& id, const ScreenArgs& a) {
    UpdateInfo info;
    info.force = id == "update_force";
    info.version = arg_text(a, "version", "1.6.0");
    info.title = arg_text(a, "title", UpdateChecker::DEFAULT_TITLE);
    info.message = arg_text(a, "message");
    info.url = arg_text(a, "url");
    s.open_update(info);
}

void build_exit_screen(Screens& s, const std::string&, const ScreenArgs&) { s.open_exit(); }

}  // namespace zb
