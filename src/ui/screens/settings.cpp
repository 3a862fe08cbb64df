/*
 * Builds the settings, erase, help and pause dialogs out of plain values that small functions
 * compute from the Save or from a fixed table. An opener starts a dialog with _begin, fills the
 * body it gets back and connects the buttons. The handlers keep a Screens pointer with a life
 * handle and test the handle before they use the pointer. A switch goes into the Save first, then
 * to the shell, and then the same opener runs again, so what is shown is read back from the Save
 * instead of being patched widget by widget. Erasing takes two steps, since the settings screen
 * can only open the confirmation.
 */
#include "ui/screens/settings.h"

#include <memory>

#include "data/cat.h"
#include "data/fa.h"
#include "data/name_rules.h"
#include "data/save.h"
#include "services/board.h"
#include "services/online.h"
#include "ui/screens/host.h"
#include "ui/ui_icon.h"
#include "ui/uik.h"

namespace zb {

using namespace zb::ui;

namespace {
namespace txt {
const char* const SETTINGS = "تنظیمات";
const char* const RESET = "پاک کردن اطلاعات؟";
const char* const HELP = "راهنما";
const char* const PAUSE = "توقف";
const char* const ORIENTATION = "حالت صفحه";
const char* const PORTRAIT = "عمودی";
const char* const LANDSCAPE = "افقی";
const char* const ON = "روشن";
const char* const OFF = "خاموش";
const char* const NAME = "اسم راننده";
const char* const CONFIRM = "تأیید";
const char* const NAME_SAVED = "اسم ذخیره شد.";
const char* const ERASE = "پاک کردن اطلاعات بازی";
const char* const FOOTER = "زرباد: تعقیب و گریز — نسخه‌ی ";
const char* const RESET_MSG =
    "همه‌ی پیشرفتت پاک می‌شه: پول، ماشین‌ها، ارتقاها، شهرها، مأموریت‌ها و رکوردها. بازی از اول شروع می‌شه و این "
    "کار برگشت نداره!";
const char* const RESET_YES = "آره، پاک کن";
const char* const RESET_NO = "نه، پشیمون شدم";
const char* const RESUME = "ادامه";
const char* const HOME = "خانه";

// `field` is the key handed to Save::setting and set_setting, `icon` the name handed to
// UIIcon::make, and only `label` is read by the player.
struct SwitchText {
    const char* field;
    const char* label;
    const char* icon;
};
// The table order is the order on the screen, and a new entry gets its row without other changes
// here. Its field must be one that Save::set_setting accepts; otherwise flip_setting returns false
// and a tap only rebuilds the screen.
const SwitchText SWITCHES[] = {
    {"sound", "صداها", "sound"},
    {"music", "موسیقی", "music"},
    {"vibration", "لرزش", "vibrate"},
    {"shadows", "سایه‌ها (کیفیت بالا)", "shadow"},
    {"pedestrians", "عابران پیاده", "person"},
};

// The portrait sentence speaks of buttons at the bottom as well as the screen halves, the
// landscape one only of the two sides, so both must follow the steering controls if those change.
const char* const HELP_STEER_PORTRAIT =
    "ماشین خودش گاز می‌ده؛ تو فقط فرمون بده: دکمه‌ی چپ یا راست پایین صفحه رو نگه دار، یا هر نیمه‌ی صفحه رو.";
const char* const HELP_STEER_LANDSCAPE = "ماشین خودش گاز می‌ده؛ تو فقط فرمون بده: سمت چپ یا راست صفحه رو نگه دار.";
// HelpLine holds std::string, so unlike the plain pointers above this table is filled during
// static initialisation. Code that runs before main in another source file must not rely on it.
const HelpLine HELP_REST[] = {
    {"star", "هرچی بیشتر فرار کنی، ستاره‌ها بیشتر می‌شن و پلیس‌ها بیشتر و تندتر دنبالت میان."},
    {"police",
     "اگه ماشینت وایسه و پلیس‌ها دورت کنن، دستگیر می‌شی؛ پس یه‌ریز حرکت کن! فلش‌های قرمز و آبی لبه‌ی صفحه نشون "
     "می‌دن پلیس‌ها کجان."},
    {"exit", "با دکمه‌ی پیاده شدن از ماشین بپر بیرون؛ پیاده به هر ماشین شخصی برسی، مال خودت می‌شه."},
    {"wrench", "صافکاری: برو روی سکوی زرد تا ماشینت تعمیر بشه و دو تا ستاره کم بشه."},
    {"nitro", "پمپ بنزین و بطری آبی نیترو می‌دن؛ پول سبز، کیسه‌ی پول، جعبه‌ی تعمیر و سپر رو هم جمع کن."},
    {"car", "با سرعت از لای ماشین‌ها رد شو تا لایی بکشی و پول و امتیاز بیشتری بگیری."},
    {"trophy", "پلیس‌ها رو بکوبون به دیوار یا به هم تا ناکار بشن؛ با پولت ماشین‌های بهتر بخر."},
};
}  // namespace txt

// A right-to-left row: icon, label taking the free width, then whatever the caller adds.
HBox* icon_row(VBox* body, const std::string& icon, const std::string& label, float icon_side) {
    // The body owns the row; the returned pointer is only borrowed so that the caller can append
    // its buttons after the label.
    auto* row = static_cast<HBox*>(body->add(Screens::_hbox(20)));
    Control* ic = row->add(UIIcon::make(icon, UIK::WHITE));
    ic->custom_min_size = UIK::pv({icon_side, icon_side});
    ic->v_flags = SIZE_SHRINK_CENTER;
    auto l = UIK::label(label, 46, UIK::WHITE, 8);
    l->h_align = HAlign::Right;
    l->h_flags = SIZE_EXPAND_FILL;
    // The label is moved into the row here, so its flags have to be set before this line;
    // afterwards `l` is empty.
    row->add(std::move(l));
    return row;
}

Button* add_button(Control* parent, const std::string& text, Color col, Color dark, float font, glm::vec2 size) {
    auto* b = static_cast<Button*>(parent->add(UIK::button(text, col, dark, font, size)));
    // Shrinking in both directions keeps the button at its own size instead of letting the row or
    // the body stretch it.
    b->h_flags = SIZE_SHRINK_CENTER;
    b->v_flags = SIZE_SHRINK_CENTER;
    return b;
}

Label* wrapping(VBox* body, const std::string& text, float size, Color col, float outline) {
    auto l = UIK::label(text, size, col, outline);
    l->autowrap = true;
    auto* raw = static_cast<Label*>(body->add(std::move(l)));
    return raw;
}
}  // namespace

// ---------------------------------------------------------------- plain functions

std::vector<SwitchRow> settings_switches(const Save& save) {
    std::vector<SwitchRow> out;
    for (const auto& t : txt::SWITCHES) {
        SwitchRow r;
        r.field = t.field;
        r.label = t.label;
        r.icon = t.icon;
        // Text and both colours follow from this one value: with "music" stored as on, the button
        // reads "روشن" on green, and with it off "خاموش" on gray.
        r.on = save.setting(t.field);
        r.text = r.on ? txt::ON : txt::OFF;
        r.col = r.on ? UIK::GREEN : UIK::GRAY;
        r.dark = r.on ? UIK::GREEN_D : UIK::GRAY_D;
        out.push_back(r);
    }
    return out;
}

bool flip_setting(Save& save, const std::string& field) {
    // Writes the opposite of the stored value. A refused name returns before save(), so nothing is
    // written to storage for it.
    if (!save.set_setting(field, !save.setting(field))) return false;
    save.save();
    return true;
}

OrientationRow orientation_row(const Save& save) {
    OrientationRow r;
    // Anything other than "landscape" counts as portrait, an empty or unknown value included, so
    // one of the two buttons is yellow and the other gray whatever is stored.
    r.portrait = save.orientation != "landscape";
    r.icon = r.portrait ? "portrait" : "landscape";
    r.portrait_col = r.portrait ? UIK::YELLOW : UIK::GRAY;
    r.portrait_dark = r.portrait ? UIK::YELLOW_D : UIK::GRAY_D;
    r.landscape_col = r.portrait ? UIK::GRAY : UIK::YELLOW;
    r.landscape_dark = r.portrait ? UIK::GRAY_D : UIK::YELLOW_D;
    return r;
}

bool name_confirm_enabled(const std::string& typed, const std::string& stored) {
    // Only the typed text is cleaned, because confirm_name stores names already cleaned. With
    // "abc" stored, typing "abc" again leaves the button off. An enabled button does not mean the
    // name is acceptable; confirm_name may still refuse it.
    return NameRules::clean(typed) != stored;
}

NameOutcome confirm_name(Save& save, const std::string& typed) {
    NameOutcome o;
    // The text as typed: a leading space is refused even though the stored name would be trimmed.
    const std::string why = NameRules::check(typed);
    // An empty string from the check means the name passed; otherwise it is the reason to show. On
    // a refusal the typed text is handed back, `stored` stays false and the profile is left alone.
    if (!why.empty()) {
        o.name = typed;
        o.message = why;
        o.col = UIK::RED;
        return o;
    }
    save.player_name = NameRules::clean(typed);
    save.save();
    o.stored = true;
    // Taken from the profile, not from the typed text, so the field ends up showing the cleaned
    // form that was stored.
    o.name = save.player_name;
    o.message = txt::NAME_SAVED;
    o.col = UIK::CASH;
    return o;
}

std::vector<PauseToggle> pause_toggles(const Save& save) {
    std::vector<PauseToggle> out;
    for (const char* f : {"sound", "music"}) {
        const bool on = save.setting(f);
        // The field name serves as the icon name too. The icon is the same in both states; off is
        // told by the gray background and by white at 35 percent opacity.
        out.push_back({f, f, on ? UIK::NAVY_L : UIK::GRAY_D, on ? UIK::WHITE : Color(1, 1, 1, 0.35f)});
    }
    return out;
}

std::vector<HelpLine> help_lines(bool portrait) {
    std::vector<HelpLine> out;
    // Steering comes first, followed by the seven fixed lines, which makes eight in either
    // orientation.
    out.push_back({"arrow_right", portrait ? txt::HELP_STEER_PORTRAIT : txt::HELP_STEER_LANDSCAPE});
    for (const HelpLine& l : txt::HELP_REST) out.push_back(l);
    return out;
}

std::string version_footer(const std::string& version) { return txt::FOOTER + Fa::digits(version); }

// ---------------------------------------------------------------- settings

void open_settings(Screens& s) {
    // Every build refreshes the extra word lists of the name check in the background (also the
    // rebuild after a switch); until an answer comes, and when none does, the stored lists stand.
    if (Online* o = s.main ? s.main->online() : nullptr) o->fetch_bad_words();
    DialogView d = s._begin("settings", txt::SETTINGS, 1000, true);
    // The dialog has already begun by now, so without a profile it stands with its title and no
    // rows.
    if (!s.save) return;
    Save& save = *s.save;
    Screens* sp = &s;
    // The handle tells whether the Screens object still exists. In the handlers me.alive() must be
    // the first test, because `sp` may not be followed once it is false.
    LifeHandle me = s.handle();

    // Orientation.
    const OrientationRow o = orientation_row(save);
    HBox* orow = icon_row(d.body, o.icon, txt::ORIENTATION, 70);
    Button* bp = add_button(orow, txt::PORTRAIT, o.portrait_col, o.portrait_dark, 40, {200, 100});
    Button* bl = add_button(orow, txt::LANDSCAPE, o.landscape_col, o.landscape_dark, 40, {200, 100});
    // The orientation at the time of building. The handlers compare against it, so a tap on the
    // side already chosen does nothing.
    const bool portrait = o.portrait;
    bp->pressed.connect([sp, me, portrait] {
        if (me.alive() && !portrait && sp->main) sp->main->set_orientation("portrait");
    });
    bl->pressed.connect([sp, me, portrait] {
        if (me.alive() && portrait && sp->main) sp->main->set_orientation("landscape");
    });

    // The five switches.
    for (const SwitchRow& r : settings_switches(save)) {
        HBox* row = icon_row(d.body, r.icon, r.label, 70);
        Button* b = add_button(row, r.text, r.col, r.dark, 40, {240, 100});
        // A copy for the handler: `r` refers into a temporary vector that is gone when the loop
        // ends, long before a tap.
        const std::string field = r.field;
        b->pressed.connect([sp, me, field] {
            if (!me.alive() || !sp->save) return;
            flip_setting(*sp->save, field);
            if (sp->main) sp->main->apply_settings();
            // Kept as the last step, since the rebuild replaces the row this button stands in. The
            // name field then starts from the stored name again.
            open_settings(*sp);
        });
    }

    // The driver's name.
    auto* nrow = static_cast<HBox*>(d.body->add(Screens::_hbox(20)));
    auto nl = UIK::label(txt::NAME, 46, UIK::WHITE, 8);
    nl->h_align = HAlign::Right;
    nrow->add(std::move(nl));
    auto* field = nrow->make<TextField>();
    field->font = UIK::FONT();
    field->font_size = static_cast<float>(UIK::pxi(38));
    field->max_length = NameRules::MAX_LEN;
    field->centred = true;
    field->custom_min_size = UIK::pv({280, 84});
    field->h_flags = SIZE_EXPAND_FILL;
    field->style = UIK::panel_style(UIK::NAVY_D, UIK::EDGE, 4, 12);
    field->style->set_content_margin_all(UIK::px(12));
    field->focus_style = UIK::panel_style(UIK::NAVY_D, UIK::YELLOW, 4, 12);
    field->focus_style->set_content_margin_all(UIK::px(12));
    field->set_text(save.player_name);
    Button* ok = add_button(nrow, txt::CONFIRM, UIK::GREEN, UIK::GREEN_D, 40, {170, 84});
    // The field begins with the stored name, so there is nothing to confirm until the text
    // changes.
    ok->disabled = true;
    auto msg = UIK::label("", 32, UIK::RED, 6);
    msg->autowrap = true;
    auto* message = static_cast<Label*>(d.body->add(std::move(msg)));
    message->visible = false;
    // Screens outlives a rebuild of this dialog, so `me` alone does not protect the widgets. The
    // button and the message are built along with the field, and its handle stands for all three.
    const LifeHandle fh = field->handle();
    field->text_changed.connect([sp, me, ok, message, fh](const std::string& t) {
        if (!me.alive() || !fh.alive() || !sp->save) return;
        // The message was about the earlier text, so an edit takes it away.
        message->visible = false;
        ok->disabled = !name_confirm_enabled(t, sp->save->player_name);
    });
    // Shared by the button and by submitting from the field. The second way does not pass through
    // the button, which is why `disabled` is tested here as well.
    auto confirm = [sp, me, ok, message, field, fh] {
        if (!me.alive() || !fh.alive() || !sp->save || ok->disabled) return;
        const NameOutcome r = confirm_name(*sp->save, field->text());
        message->set_text(r.message);
        message->color = r.col;
        message->visible = true;
        // After a refusal the typed text stays and the button remains enabled, so the player can
        // correct it.
        if (r.stored) {
            field->set_text(r.name);
            ok->disabled = true;
        }
    };
    ok->pressed.connect(confirm);
    field->submitted.connect([confirm](const std::string&) { confirm(); });

    // Erase.
    Button* erase = add_button(d.body, txt::ERASE, UIK::RED, UIK::RED_D, 38, {560, 96});
    erase->pressed.connect([sp, me] {
        if (me.alive()) open_reset_confirm(*sp);
    });

    // Footer.
    d.body->add(UIK::label(version_footer(Cat::app_version()), 28, Color(0.7f, 0.75f, 0.9f, 1), 0));
}

// ---------------------------------------------------------------- erase confirmation

void open_reset_confirm(Screens& s) {
    DialogView d = s._begin("reset", txt::RESET, 1050, true);
    wrapping(d.body, txt::RESET_MSG, 38, Color(0.92f, 0.95f, 1.0f, 1), 8);
    auto* row = static_cast<HBox*>(d.body->add(Screens::_buttons_row()));
    Screens* sp = &s;
    LifeHandle me = s.handle();
    Button* yes = add_button(row, txt::RESET_YES, UIK::RED, UIK::RED_D, 44, {400, 110});
    yes->pressed.connect([sp, me] {
        if (!me.alive() || !sp->save) return;
        // The whole progress goes back to a first start in one write, the cloud copy follows it,
        // and the shell is then built anew on it.
        sp->save->reset_progress();
        // Fetched before the dialog closes, so the last call does not go through `sp`. Without a
        // shell the progress is still erased and the dialog closed; the board and the reload are
        // then skipped.
        ScreenShell* shell = sp->main;
        if (Board* board = shell ? shell->board() : nullptr) board->after_reset();
        sp->close();
        if (shell) shell->reload_after_restore();
    });
    Button* no = add_button(row, txt::RESET_NO, UIK::GRAY, UIK::GRAY_D, 42, {380, 110});
    no->pressed.connect([sp, me] {
        // Backing out leads to a freshly built settings screen, not out of the dialogs.
        if (me.alive()) open_settings(*sp);
    });
}

// ---------------------------------------------------------------- help

void open_help(Screens& s) {
    DialogView d = s._begin("help", txt::HELP, 1500, true);
    // The orientation is read once, at opening, and selects the steering line.
    for (const HelpLine& l : help_lines(UIK::portrait)) {
        auto* row = static_cast<HBox*>(d.body->add(Screens::_hbox(20)));
        Control* ic = row->add(UIIcon::make(l.icon, UIK::YELLOW));
        ic->custom_min_size = UIK::pv({64, 64});
        ic->v_flags = SIZE_SHRINK_CENTER;
        auto t = UIK::label(l.text, 34, UIK::WHITE, 6);
        t->autowrap = true;
        t->h_align = HAlign::Right;
        t->h_flags = SIZE_EXPAND_FILL;
        row->add(std::move(t));
    }
}

// ---------------------------------------------------------------- pause

void open_pause(Screens& s) {
    DialogView d = s._begin("pause", txt::PAUSE, 900, false);
    Screens* sp = &s;
    LifeHandle me = s.handle();
    Button* go = add_button(d.body, txt::RESUME, UIK::GREEN, UIK::GREEN_D, 56, {560, 130});
    go->pressed.connect([sp, me] {
        // The handler does not close the dialog itself; it only calls the shell, and without one a
        // tap has no effect.
        if (me.alive() && sp->main) sp->main->resume();
    });
    Button* home = add_button(d.body, txt::HOME, UIK::RED, UIK::RED_D, 50, {560, 120});
    home->pressed.connect([sp, me] {
        if (me.alive() && sp->main) sp->main->quit_run();
    });
    // Checked after the resume and home buttons are in place, so those two exist even without a
    // profile and only the sound and music toggles are left out.
    if (!s.save) return;
    auto* row = static_cast<HBox*>(d.body->add(Screens::_buttons_row()));
    for (const PauseToggle& t : pause_toggles(*s.save)) {
        auto* b = static_cast<Button*>(row->add(UIK::icon_button(t.icon, 110, t.bg, t.icon_col)));
        const std::string field = t.field;
        b->pressed.connect([sp, me, field] {
            if (!me.alive() || !sp->save) return;
            flip_setting(*sp->save, field);
            if (sp->main) sp->main->apply_settings();
            // Runs after the flip, so pause_toggles reads the new value and the button comes back
            // in its new colours.
            open_pause(*sp);
        });
    }
}

}  // namespace zb
