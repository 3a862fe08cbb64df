// The shell's start-up notices and system dialogs: the release notes at the end of start-up, the
// cloud-restore offer and the update notice as soon as the menu is idle, the rating prompt when
// one is due, the exit question's clean quit, the link opener, and the travel fade of a city
// change.
#include <cstdio>
#include <functional>

#include <SDL.h>

#include "data/cat.h"
#include "shell/shell.h"
#include "platform/app/app.h"
#include "platform/ui/host.h"
#include "platform/ui/widgets.h"
#include "services/board.h"
#include "ui/screens/host.h"
#include "ui/uik.h"

namespace zb {

namespace {
const char* const TRAVEL_TEXT = "در راه ";
const char* const TRAVEL_TAIL = " ...";
constexpr double FADE_IN = 0.55, NAME_IN = 0.35, HOLD = 0.9, FADE_OUT = 0.7;
}  // namespace

bool Main::_menu_idle() const { return state == St::MENU && open_screen_id().empty() && travel_t_ < 0; }

void Main::_startup_popups() {
    // The release notes, once, at the end of the start-up frame.
    app_.runtime().at_end_of_frame(
        [this] {
            if (_menu_idle() && save_.whats_new < Cat::WHATS_NEW && screens_) screens_->open_whats_new();
        },
        life_.handle());
    if (Board* b = opts_.board) {
        b->restore_offered.connect([this](RestoreOffer) { _on_restore_offered(); }, life_.handle());
        // An offer that came before this shell (a rebuilt shell) still waits for its answer.
        if (b->offer()) _on_restore_offered();
    }
    UpdateChecker::Options uo;
    uo.url = opts_.update_url;
    uo.own_version = Cat::app_version();
    uo.version_known = Cat::app_version_known();
    uo.package = Cat::app_package();
    uo.store = build_settings().store;
    updates_ = std::make_unique<UpdateChecker>(uo);
    updates_->update_available.connect(
        [this](UpdateInfo info) {
            pending_update_ = info;
            _show_update();
        },
        life_.handle());
    app_.runtime().at_end_of_frame([this] { if (updates_) updates_->check(); }, life_.handle());
}

void Main::_on_restore_offered() {
    if (restore_waiting_) return;
    restore_waiting_ = true;
    // Looks once a second until the menu is idle, then opens the offer that is waiting then.
    auto seq = app_.runtime().sequence(life_.handle());
    seq->wait_until([this] { return _menu_idle(); }, 1.0, TimeMode::Real).then([this] {
        restore_waiting_ = false;
        if (!opts_.board || !screens_) return;
        if (std::optional<RestoreOffer> o = opts_.board->offer()) screens_->open_restore(*o);
    });
    seq->start();
}

void Main::_show_update() {
    if (!pending_update_ || !_menu_idle() || !screens_) return;
    const UpdateInfo info = *pending_update_;
    pending_update_.reset();
    screens_->open_update(info);
}

void Main::_try_rate() {
    if (!rate_pending) return;
    if (!save_.rate_due()) {
        rate_pending = false;
        return;
    }
    app_.runtime().after(
        0.8,
        [this] {
            if (!rate_pending || !_menu_idle() || ads.busy() || !screens_) return;
            rate_pending = false;
            screens_->open_rate();
        },
        TimeMode::Real, life_.handle());
}

void Main::quit_game() {
    // Not an unclean exit: the next start on a phone must not count a crash.
    save_.session_open = false;
    save_.save();
    app_.quit();
}

void Main::open_link(const std::string& url) {
    if (!link_allowed(url)) return;
    if (opts_.headless) {
        std::fprintf(stderr, "zarbad: would open %s\n", url.c_str());
        return;
    }
    SDL_OpenURL(url.c_str());
}

// ---------------------------------------------------------------- developer presses

void Main::_press_frame() {
    if (opts_.press.empty()) return;
    // Nothing is pressed while a video plays (it covers the view, as on a phone).
    if (ads.busy()) return;
    // The open screen once it has popped in, or the layer laid over it (the naming dialog).
    ui::Control* where = nullptr;
    if (screens_ && screens_->_dlg.root) {
        const ui::Control* top = screens_->children().empty() ? nullptr : screens_->children().back().get();
        if (top && top != screens_->_dlg.root && top->visible) {
            where = const_cast<ui::Control*>(top);
        } else {
            if (!screens_->pop_done()) return;
            where = screens_->_dlg.root;
        }
    }
    if (!where) return;
    std::function<ui::Button*(ui::Control*, const std::string&)> find = [&](ui::Control* c, const std::string& t) -> ui::Button* {
        if (!c->visible) return nullptr;
        if (auto* b = dynamic_cast<ui::Button*>(c); b && !b->disabled && b->text == t) return b;
        for (auto& ch : c->children())
            if (ui::Button* b = find(ch.get(), t)) return b;
        return nullptr;
    };
    for (auto it = opts_.press.begin(); it != opts_.press.end(); ++it)
        if (ui::Button* b = find(where, *it)) {
            opts_.press.erase(it);
            b->pressed.emit();  // one press a frame: it may replace the screen
            return;
        }
}

// ---------------------------------------------------------------- travel fade

void Main::_build_travel_layer() {
    ui::Control& root = host_->root();
    travel_layer_ = root.make<ui::Control>();
    travel_layer_->set_full_rect();
    travel_layer_->mouse_filter = ui::MouseFilter::Ignore;
    travel_layer_->name = "travel";
    travel_black_ = travel_layer_->make<ui::ColorRect>(Color(0, 0, 0, 1));
    travel_black_->set_full_rect();
    travel_black_->mouse_filter = ui::MouseFilter::Stop;  // nothing under it takes a touch
    auto label = UIK::label(TRAVEL_TEXT + std::string(Cat::city(travel_city_).name) + TRAVEL_TAIL, 64, UIK::WHITE, 10, true);
    label->set_full_rect();
    travel_label_ = static_cast<ui::Label*>(travel_layer_->add(std::move(label)));
    _travel_frame(0);
}

void Main::_travel_frame(double real_dt) {
    if (travel_t_ < 0) return;
    travel_t_ += real_dt;
    const double t = travel_t_;
    if (!travel_switched_ && t >= FADE_IN) {
        // Behind the black: the city is stored and the world set up in it.
        travel_switched_ = true;
        if (save_.city != travel_city_) analytics.design("city:" + travel_city_);
        save_.city = travel_city_;
        save_.save();
        _close_screen();
        _to_menu();
    }
    float black = 1, name = 0;
    if (t < FADE_IN) {
        black = static_cast<float>(t / FADE_IN);
    } else if (t < FADE_IN + NAME_IN) {
        name = static_cast<float>((t - FADE_IN) / NAME_IN);
    } else if (t < FADE_IN + NAME_IN + HOLD) {
        name = 1;
    } else {
        const double out = (t - FADE_IN - NAME_IN - HOLD) / FADE_OUT;
        black = name = static_cast<float>(std::max(0.0, 1.0 - out));
    }
    if (travel_layer_) {
        travel_black_->color.a = black;
        travel_label_->modulate.a = name;
    }
    if (t >= FADE_IN + NAME_IN + HOLD + FADE_OUT) {
        if (travel_layer_) host_->root().take(travel_layer_);
        travel_layer_ = nullptr;
        travel_t_ = -1;
        travelling = false;
        _show_update();
    }
}

}  // namespace zb
