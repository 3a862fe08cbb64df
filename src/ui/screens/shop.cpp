// The shop and the wheel screen.
#include "ui/screens/shop.h"

#include <algorithm>
#include <map>
#include <memory>

#include "data/fa.h"
#include "data/save.h"
#include "platform/core/rng.h"
#include "services/ads.h"
#include "services/analytics.h"
#include "ui/fortune_wheel.h"
#include "ui/menu.h"
#include "ui/notify.h"
#include "ui/screens/host.h"
#include "ui/ui_icon.h"
#include "ui/uik.h"

namespace zb {

using namespace zb::ui;

namespace {
namespace txt {
const char* const SHOP = "فروشگاه دلار";
const char* const WHEEL = "گردونه شانس";
const char* const FREE_CASH = "دلار مجانی";
const char* const WATCH = "تماشا";
const char* const SPIN_GO = "بچرخون!";
const char* const WAIT_DETAIL = "ویدیوی بعدی کمی دیگر آماده می‌شود";
const char* const FREE_DETAIL_HEAD = "با تماشای یک ویدیو ";
const char* const FREE_DETAIL_TAIL = " دلار بگیر";
const char* const WHEEL_FREE_READY = "چرخش رایگان امروز آماده است!";
const char* const WHEEL_DETAIL = "هر روز یک چرخش رایگان، و چند چرخش با ویدیو";
const char* const TEST_TAIL = " دلار (تست)";
const char* const FREE_SPIN = "چرخش رایگان";
const char* const VIDEO_SPIN = "چرخش با ویدیو";
const char* const TOMORROW = "فردا دوباره بیا";
const char* const SPINNING = "می‌چرخه…";
const char* const INFO_FREE = "چرخش رایگان امروزت آماده است. بچرخون و دلار ببر!";
const char* const INFO_LEFT_HEAD = "امروز ";
const char* const INFO_LEFT_TAIL = " چرخش دیگر با تماشای ویدیو داری.";
const char* const INFO_DONE = "چرخش‌های امروز تمام شد. فردا دوباره بیا!";
const char* const WON_TAIL = " دلار بردی!";
const char* const WON_DETAIL = "از گردونه شانس به حسابت اضافه شد.";
}  // namespace txt

// Used for both the label and the credit of the test button, so the two cannot disagree. The
// button is built only when dev_run is set.
constexpr int TEST_CASH = 5000;
const Color DETAIL_COL(0.85f, 0.88f, 1.0f, 1);

// An offer: a panel holding one right-to-left line of the icon, a column with the title above a
// wrapping detail, and the row's button. Returns the detail label.
Label* offer_row(VBox* body, const std::string& icon, const std::string& title, std::unique_ptr<Button> button,
                 Button** button_out) {
    // The detail label starts empty and is filled by ShopPart::refresh. All these widgets belong
    // to `body`, so the returned label and the button written to `button_out` are borrowed
    // pointers.
    auto* panel = static_cast<PanelBox*>(body->add(UIK::panel(UIK::NAVY_D, UIK::EDGE, 4, 14)));
    auto* line = static_cast<HBox*>(panel->add(Screens::_hbox(24)));
    Control* ic = line->add(UIIcon::make(icon, UIK::WHITE));
    ic->custom_min_size = UIK::pv({96, 96});
    ic->v_flags = SIZE_SHRINK_CENTER;
    auto* col = line->make<VBox>();
    col->gap = UIK::px(6);
    col->h_flags = SIZE_EXPAND_FILL;
    col->v_flags = SIZE_SHRINK_CENTER;
    auto t = UIK::label(title, 48, UIK::YELLOW, 10, true);
    t->h_align = HAlign::Right;
    col->add(std::move(t));
    auto d = UIK::label("", 32, DETAIL_COL, 6);
    d->h_align = HAlign::Right;
    d->autowrap = true;
    auto* detail = static_cast<Label*>(col->add(std::move(d)));
    // Set before the button is moved into the line, after which this unique_ptr is empty.
    button->v_flags = SIZE_SHRINK_CENTER;
    *button_out = static_cast<Button*>(line->add(std::move(button)));
    return detail;
}

// ---------------------------------------------------------------- shop

class ShopPart : public ScreenPart {
public:
    Screens* s = nullptr;
    Label* cash = nullptr;
    // This and free_detail stay null when the shop opens with ads absent or disabled, because the
    // row is then not built; refresh tests both before use.
    Button* free_btn = nullptr;
    Label* free_detail = nullptr;
    Label* wheel_detail = nullptr;
    // Where closing leads: "garage" reopens the garage, any other value just closes.
    std::string back;
    float timer = 0;
    // Its handle goes with the cash_changed connection, whose slot holds a raw pointer to this
    // part.
    Lifetime life;

    void refresh() override {
        // Only while this is the open shop (a replaced one may still hear the cash change).
        if (!s || s->current != "shop" || s->part.get() != this || !s->save) return;
        const Save& save = *s->save;
        if (cash) cash->set_text(Fa::num(save.cash));
        const bool enabled = s->ads && s->ads->enabled();
        // Without an ads service the view gets no videos and a wait of 0. The stored free_cash_t
        // is turned into a remaining wait on each refresh, which is what makes the countdown move.
        const ShopView v = shop_view(enabled, s->ads && s->ads->can_show_rewarded(),
                                     s->ads ? s->ads->free_cash_wait(save.free_cash_t) : 0, save.wheel_free_available());
        if (free_btn) {
            free_btn->text = v.free_button;
            free_btn->disabled = !v.free_enabled;
        }
        if (free_detail) free_detail->set_text(v.free_detail);
        if (wheel_detail) {
            wheel_detail->set_text(v.wheel_detail);
            wheel_detail->color = v.wheel_detail_col;
        }
    }
    // `back` is the only argument open_shop takes besides the Screens, so this is enough to open
    // the same shop again.
    std::map<std::string, std::string> memo() const override { return {{"back", back}}; }
    void frame(float dt) override {
        // The dialog's one-second timer.
        timer += dt;
        if (timer >= 1.0f) {
            // Subtracting keeps the remainder: 0.98 plus a frame of 0.05 gives 1.03, and 0.03
            // counts towards the next second. Setting it to 0 would make the countdown drift. A
            // long frame still causes one refresh; the rest is caught up in the following frames.
            timer -= 1.0f;
            refresh();
        }
    }
};

// ---------------------------------------------------------------- wheel

class WheelPart : public ScreenPart {
public:
    Screens* s = nullptr;
    FortuneWheel* wheel = nullptr;
    Label* info = nullptr;
    Button* free_btn = nullptr;
    Button* video_btn = nullptr;  // none when videos are impossible
    Label* cash = nullptr;
    // The prize of the spin in progress, already part of the saved cash but not yet shown; 0 when
    // no spin is waiting to end.
    int64_t pending = 0;
    Rng rng;
    std::string back, shop_back;

    void refresh() override {
        if (!mine() || !s->save || !wheel) return;
        const Save& save = *s->save;
        // The presence of video_btn stands for videos being possible. That is decided once, when
        // the screen is built, while can_show_rewarded is asked anew each time.
        const WheelView v = wheel_view(video_btn != nullptr, wheel->spinning, save.wheel_free_available(),
                                       save.wheel_ads_left(), s->ads && s->ads->can_show_rewarded(), save.cash, pending);
        // free_btn and info are used without a null test because open_wheel sets both before its
        // first refresh.
        free_btn->visible = v.free_shown;
        free_btn->disabled = !v.free_enabled;
        free_btn->text = v.free_text;
        if (video_btn) {
            video_btn->visible = v.video_shown;
            video_btn->disabled = !v.video_enabled;
            video_btn->text = v.video_text;
        }
        info->set_text(v.info);
        if (cash) cash->set_text(Fa::num(v.header_cash));
    }

    std::map<std::string, std::string> memo() const override {
        // `back` and `shop_back` are the arguments of open_wheel; `pending` goes along as text
        // because the map holds strings.
        return {{"back", back}, {"shop_back", shop_back}, {"pending", std::to_string(pending)}};
    }

    // The prize is credited when the spin starts; the counters show it when the wheel stops.
    int64_t cash_held() const override { return mine() ? pending : 0; }

    // This is the open wheel screen (a closed one may still hear its wheel stop).
    bool mine() const { return s && s->current == "wheel" && s->part.get() == this; }

    // Both kinds of spin pass through here. The result is fixed and paid before the wheel turns;
    // spin_end later only reveals it. A call during a running spin is ignored, so `pending` never
    // has to hold two prizes.
    void spin(bool by_ad) {
        if (!mine() || !s->save || !wheel || wheel->spinning) return;
        Save& save = *s->save;
        // Applies to free spins only; those with by_ad set come in through wheel_spin_after_ad.
        if (!by_ad && !save.wheel_free_available()) return;
        // Joins two draws into one 64-bit seed. The cast must come before the shift, since
        // shifting a 32-bit value by 32 places is undefined.
        const uint64_t seed = (static_cast<uint64_t>(Rng::global().next_u32()) << 32) | Rng::global().next_u32();
        rng.reseed(seed);
        // The segment is drawn first and the wheel is then told where to stop, so the animation
        // has no influence on the money.
        const int segment = FortuneWheel::pick(rng);
        const int prize = FortuneWheel::PRIZES[static_cast<size_t>(segment)].dollars;
        save.use_wheel_spin(by_ad);
        if (s->analytics) s->analytics->design(by_ad ? "wheel:spin:ad" : "wheel:spin:free");
        // Set before add_cash, so a counter that asks cash_held while the cash changes already
        // leaves the prize out.
        pending = prize;
        // One write: the spin just recorded goes with the prize.
        save.add_cash(prize);
        s->sound("click");
        wheel->spin_to(segment, rng);
        // Has to follow spin_to: the view is made from wheel->spinning, which turns both buttons
        // off and shows the spinning text.
        refresh();
    }

    void spin_end(int segment) {
        // A spin whose screen was closed meanwhile ends without its card; the prize stays paid.
        if (!mine()) return;
        const int prize = FortuneWheel::PRIZES[static_cast<size_t>(segment)].dollars;
        // Cleared before the menu and this screen refresh, so both can show the full cash. With
        // 1500 saved and 500 pending, the header goes from 1000 to 1500 here.
        pending = 0;
        s->sound("reward");
        announce_wheel_prize(*s, prize);
        if (s->main)
            if (MenuScreen* m = s->main->menu()) m->refresh();
        refresh();
    }
};

Button* row_button(HBox* row, std::unique_ptr<Button> b) {
    b->h_flags = SIZE_SHRINK_CENTER;
    return static_cast<Button*>(row->add(std::move(b)));
}

}  // namespace

// ---------------------------------------------------------------- plain functions

ShopView shop_view(bool ads_enabled, bool can_show, int64_t wait, bool free_spin_available) {
    ShopView v;
    v.free_row = ads_enabled;
    // The wait takes precedence: while it lasts, the button shows the remaining time and stays
    // disabled even if a video is ready.
    if (wait > 0) {
        v.free_button = Fa::time(static_cast<double>(wait));
        v.free_enabled = false;
        v.free_detail = txt::WAIT_DETAIL;
    } else {
        v.free_button = txt::WATCH;
        // With no wait left but no video to show, the button keeps its watch text and is merely
        // disabled.
        v.free_enabled = can_show;
        v.free_detail = std::string(txt::FREE_DETAIL_HEAD) + Fa::num(Ads::FREE_CASH) + txt::FREE_DETAIL_TAIL;
    }
    v.wheel_detail = free_spin_available ? txt::WHEEL_FREE_READY : txt::WHEEL_DETAIL;
    v.wheel_detail_col = free_spin_available ? UIK::CASH : DETAIL_COL;
    return v;
}

WheelView wheel_view(bool has_video, bool spinning, bool free_available, int ads_left, bool can_show, int64_t cash,
                     int64_t pending) {
    WheelView v;
    // Together with video_shown this makes exactly one button visible. A free spin shows the free
    // button; without one the video button takes over; where videos are impossible the free button
    // stays, disabled, with the text that says to come back tomorrow.
    v.free_shown = free_available || !has_video;
    v.free_enabled = free_available && !spinning;
    v.free_text = free_available ? txt::FREE_SPIN : txt::TOMORROW;
    v.video_shown = has_video && !free_available;
    v.video_enabled = has_video && !spinning && ads_left > 0 && can_show;
    v.video_text = ads_left > 0 ? txt::VIDEO_SPIN : txt::TOMORROW;
    // The order matters: a running spin hides the other messages, and a free spin is announced
    // before the video spins. With no free spin, videos possible and ads_left at 2, the line tells
    // of 2 more; the last case also covers a game without videos.
    if (spinning) v.info = txt::SPINNING;
    else if (free_available) v.info = txt::INFO_FREE;
    else if (has_video && ads_left > 0) v.info = std::string(txt::INFO_LEFT_HEAD) + Fa::num(ads_left) + txt::INFO_LEFT_TAIL;
    else v.info = txt::INFO_DONE;
    // The prize is already in `cash`, so it is taken off until the wheel stops: 1200 with 500
    // pending shows 700. The lower bound keeps the header from going negative if cash is less than
    // the prize.
    v.header_cash = std::max<int64_t>(0, cash - pending);
    return v;
}

// ---------------------------------------------------------------- openers

void open_shop(Screens& s, const std::string& back) {
    DialogView d = s._begin("shop", txt::SHOP, 1500, true);
    auto part = std::make_unique<ShopPart>();
    ShopPart* p = part.get();
    p->s = &s;
    p->back = back;
    Screens* sp = &s;
    LifeHandle me = s.handle();
    s.close_rule = [sp, me, back] {
        if (!me.alive()) return;
        if (back == "garage") sp->open("garage");
        else sp->close();
    };
    p->cash = s._header_cash(d, "shop");
    const bool videos = s.ads && s.ads->enabled();
    if (videos) {
        auto b = s._ad_button(txt::WATCH, 44, {300, 110});
        p->free_detail = offer_row(d.body, "video", txt::FREE_CASH, std::move(b), &p->free_btn);
        p->free_btn->pressed.connect([sp, me] {
            // Nothing is credited by this handler; the shell is asked to run the video and its
            // reward.
            if (me.alive() && sp->main) sp->main->free_cash_with_ad();
        });
    }
    auto wb = UIK::button(txt::SPIN_GO, UIK::PURPLE, UIK::PURPLE_D, 44, {300, 110});
    Button* wheel_btn = nullptr;
    p->wheel_detail = offer_row(d.body, "wheel", txt::WHEEL, std::move(wb), &wheel_btn);
    wheel_btn->pressed.connect([sp, me, back] {
        // Passes on the shop's own `back`, so the way home survives the detour: garage, shop,
        // wheel, then closing leads to the shop and closing again to the garage.
        if (me.alive()) open_wheel(*sp, "shop", back);
    });
    if (s.dev_run) {
        auto* b = static_cast<Button*>(d.body->add(UIK::button("+" + Fa::num(TEST_CASH) + txt::TEST_TAIL, UIK::GRAY,
                                                              UIK::GRAY_D, 30, {360, 70})));
        b->h_flags = SIZE_SHRINK_CENTER;
        b->pressed.connect([sp, me] {
            if (!me.alive() || !sp->save) return;
            sp->save->add_cash(TEST_CASH);
            sp->sound("coin");
            sp->refresh_current();
        });
    }
    if (s.save) s.save->cash_changed.connect([p](int64_t) { p->refresh(); }, p->life.handle());
    // Must come before the refresh below, which returns at once unless this part is the one
    // installed in Screens. `p` stays valid because only ownership moves, not the object.
    s.part = std::move(part);
    p->refresh();
}

void open_wheel(Screens& s, const std::string& back, const std::string& shop_back) {
    DialogView d = s._begin("wheel", txt::WHEEL, 1100, true);
    auto part = std::make_unique<WheelPart>();
    WheelPart* p = part.get();
    p->s = &s;
    p->back = back;
    p->shop_back = shop_back;
    Screens* sp = &s;
    LifeHandle me = s.handle();
    s.close_rule = [sp, me, back, shop_back] {
        if (!me.alive()) return;
        if (back == "shop") open_shop(*sp, shop_back);
        else sp->close();
    };
    p->cash = s._header_cash(d, "shop");
    auto* holder = d.body->make<CenterBox>();
    holder->mouse_filter = MouseFilter::Ignore;
    p->wheel = holder->make<FortuneWheel>();
    // A square wheel of 640 with room above it for the pointer, which stands over the rim.
    p->wheel->custom_min_size = UIK::pv({640, 720});
    // The wheel plays its sounds through this callback, which does nothing once the Screens object
    // is gone.
    p->wheel->play_sound = [sp, me](const std::string& n, float pitch, float db) {
        if (me.alive()) sp->sound(n, pitch, db);
    };
    p->wheel->finished.connect([p](int segment) { p->spin_end(segment); });
    s.keep_clear_of(p->wheel);  // the prize's card stays off the pointer and the segment it won
    auto info = UIK::label("", 36, Color(0.92f, 0.95f, 1.0f, 1), 8);
    info->autowrap = true;
    p->info = static_cast<Label*>(d.body->add(std::move(info)));
    auto* row = static_cast<HBox*>(d.body->add(Screens::_buttons_row()));
    p->free_btn = row_button(row, UIK::button(txt::FREE_SPIN, UIK::GREEN, UIK::GREEN_D, 44, {380, 110}));
    p->free_btn->pressed.connect([p] { p->spin(false); });
    // Without ads video_btn stays null, which wheel_view receives as has_video false.
    if (s.ads && s.ads->enabled()) {
        p->video_btn = row_button(row, s._ad_button(txt::VIDEO_SPIN, 40, {420, 110}));
        p->video_btn->pressed.connect([sp, me] {
            // The press itself starts no spin; it only asks the shell for the video.
            if (me.alive() && sp->main) sp->main->wheel_spin_with_ad();
        });
    }
    // Installed before the refresh, because WheelPart::mine() compares against s.part and would
    // otherwise leave the texts and buttons unset.
    s.part = std::move(part);
    p->refresh();
}

void wheel_spin_after_ad(Screens& s) {
    // If part_as yields no wheel part, nothing happens here: no spin is counted and no prize is
    // paid.
    if (WheelPart* p = s.part_as<WheelPart>()) p->spin(true);
}

void wheel_spin_free(Screens& s) {
    // Takes the same path as the free button, so spin() still refuses when no free spin is
    // available or the wheel is turning.
    if (WheelPart* p = s.part_as<WheelPart>()) p->spin(false);
}

void announce_wheel_prize(Screens& s, int64_t dollars) {
    // A prize of zero or less gets no card, and neither does a call without a shell; the cash
    // itself is not touched here.
    if (dollars <= 0 || !s.main) return;
    if (Notify* n = s.main->notify()) n->push(Fa::num(dollars) + txt::WON_TAIL, txt::WON_DETAIL, "cash");
}

}  // namespace zb
