// The zone step of the chase: body shop, gas station and car wash under the player's car, the
// fee, and the car wash's spray.
#include "game/world/service_zones.h"

#include <algorithm>
#include <cmath>

#include "data/cat.h"
#include "data/fa.h"
#include "game/world/world.h"

namespace zb {

namespace zones {

// Below three stars the shop clears all heat. From three up it reads STAR_HEAT by stars minus 3,
// so 4 stars picks entry 1, and anything above 5 shares the entry for 5.
double shop_heat(int stars) {
    if (stars < 3) return 0.0;
    return Cat::STAR_HEAT[static_cast<size_t>(std::min(stars, 5) - 3)];
}

// Returns the whole second to show, or -1 for silence. Only even seconds count, and only in the
// 0.1 s just above them: 4.05 gives 4, while 4.5 and 5.05 give -1. Several ticks can fall in that
// window, so `last` stops the same number from showing twice.
int closed_notice(double cool, int last) {
    if (!(cool > 0)) return -1;
    const double k = std::floor(cool);
    if (std::fmod(k, 2.0) != 0.0 || cool - k >= 0.1) return -1;
    const int ki = static_cast<int>(k);
    return ki == last ? -1 : ki;
}

// Run cash is used up first and the profile covers the rest: a fee of 50 with 30 in the run takes
// 30 and 20. Negative balances count as zero, and a negative fee is refused.
PayPlan pay_plan(int run_cash, int64_t profile_cash, int n) {
    PayPlan p;
    if (n < 0) return p;
    const int64_t run = std::max(0, run_cash);
    // Summed in 64 bits, so a large profile balance cannot overflow an int.
    if (run + std::max<int64_t>(0, profile_cash) < n) return p;
    p.ok = true;
    p.from_run = static_cast<int>(std::min<int64_t>(run, n));
    p.from_profile = n - p.from_run;
    return p;
}

// True on every fifth sixtieth of a second left: 30/60 fires, 29/60 does not. It keeps no state,
// so two ticks inside the same sixtieth both fire.
bool spray_beat(double remaining) {
    // A hair above the cut, so that time counted down in steps of 1/60 lands on the tick it means.
    const int64_t sixtieths = static_cast<int64_t>(remaining * 60.0 + 1e-6);
    return sixtieths % 5 == 0;
}

}  // namespace zones

namespace {
namespace txt {
const char* const REPAIRED = "صافکاری شد! ماشین نو شد و ستاره‌ها کم شد";
const char* const SHOP_CLOSED = "صافکاری تعطیله! ";
const char* const SECONDS = " ثانیه";
const char* const GAS = "بنزین سوپر زدی! نیترو!";
const char* const WASH_CLOSED = "کارواش استراحت می‌کنه! ";
const char* const WASH_NO_STARS = "ستاره‌ای نداری! ماشینت تمیزه";
const char* const WASH_NO_CASH = "پول کافی نداری! کارواش ";
const char* const DOLLARS = " دلار";
const char* const WASHED = "کارواش! ستاره‌ها پاک شد، پلیس گمت کرد";
}  // namespace txt
}  // namespace

// Takes the whole fee or nothing. With no profile.cash callback the balance counts as 0, and the
// run cash must cover it all.
bool World::_pay(int n) {
    const int64_t profile_cash = profile.cash ? profile.cash() : 0;
    const zones::PayPlan plan = zones::pay_plan(run_cash, profile_cash, n);
    if (!plan.ok) return false;
    // The profile's part first: when it cannot be taken (or saved), the run cash stays whole too.
    if (plan.from_profile > 0 && !(profile.spend && profile.spend(static_cast<int>(plan.from_profile)))) return false;
    run_cash -= plan.from_run;
    return true;
}

// Listeners run after both fields are updated, and not at all when the level is unchanged.
// max_stars keeps the peak when stars fall.
void World::_stars_to(int s) {
    if (s == stars) return;
    const bool up = s > stars;
    stars = s;
    max_stars = std::max(max_stars, s);
    for (auto& f : on_stars_changed) f(stars, up);
}

void World::_zones() {
    if (on_foot() || !player) return;
    const std::optional<Zone> z = city_->zone_at(player->pos);
    if (!z) return;
    if (z->type == "repair") _body_shop();
    else if (z->type == "carwash") _carwash();
    else if (z->type == "gas") _gas_station();
}

// Runs on every tick the car stands in the zone; the cooldown is what limits it to one repair,
// with later ticks going to the closed notice.
void World::_body_shop() {
    Car* c = player;
    if (shop_cool <= 0) {
        shop_cool = Cat::SHOP_COOLDOWN;
        // Forgets the last number shown, so the new countdown can show that number again.
        _shop_notice_k = -1;
        ++shop_visits;
        c->repair_full();
        // Must read the old star level, before _stars_to lowers it; the new level is then derived
        // from this heat.
        heat = zones::shop_heat(stars);
        _stars_to(Cat::star_for_heat(heat));
        _trim_cops();
        _sound("repair");
        _emit_event(txt::REPAIRED, "#7dffb0");
        return;
    }
    const int k = zones::closed_notice(shop_cool, _shop_notice_k);
    if (k < 0) return;
    _shop_notice_k = k;
    FloatLook look;
    look.height = 2.5f;
    look.size = 0.7;
    look.life = 0.8;
    _float(txt::SHOP_CLOSED + Fa::num(k) + txt::SECONDS, c->pos, "#ffb0b0", look);
}

void World::_gas_station() {
    // Unlike the other two zones, it shows no notice while closed.
    if (gas_cool > 0) return;
    Car* c = player;
    gas_cool = zones::GAS_COOLDOWN;
    // Set, not added, so nitro time does not pile up.
    c->nitro_t = zones::GAS_NITRO;
    c->hp = std::min(c->max_hp, c->hp + zones::GAS_REPAIR * c->max_hp);
    _sound("nitro");
    _emit_event(txt::GAS, "#4dc3ff");
}

void World::_carwash() {
    Car* c = player;
    if (carwash_cool > 0) {
        const int k = zones::closed_notice(carwash_cool, _wash_notice_k);
        if (k < 0) return;
        _wash_notice_k = k;
        FloatLook look;
        look.height = 2.4f;
        look.size = 0.7;
        look.life = 0.8;
        _float(txt::WASH_CLOSED + Fa::num(k) + txt::SECONDS, c->pos, "#ffb0b0", look);
        return;
    }
    // Both refusals start a cooldown, otherwise the message would repeat on every tick in the
    // zone.
    if (stars <= 1) {
        carwash_cool = zones::REFUSE_COOLDOWN;
        _wash_notice_k = -1;
        _emit_event(txt::WASH_NO_STARS, "#9fd8ff");
        return;
    }
    // Checked last because success already takes the money: a closed wash or a starless player is
    // never charged.
    if (!_pay(Cat::CARWASH_FEE)) {
        carwash_cool = zones::REFUSE_COOLDOWN;
        _wash_notice_k = -1;
        _emit_event(txt::WASH_NO_CASH + Fa::num(Cat::CARWASH_FEE) + txt::DOLLARS, "#ffb0b0");
        return;
    }
    carwash_cool = Cat::CARWASH_COOLDOWN;
    _wash_notice_k = -1;
    heat = 0;
    _stars_to(1);
    _trim_cops();
    send_heli_away();
    blind_t = static_cast<float>(Cat::CARWASH_BLIND);
    last_seen = c->pos;
    _wash_fx_t = zones::WASH_FX_TIME;
    _sound("repair");
    _sound("coin", 1.0f, -4.0f);
    _emit_event(txt::WASHED, "#7ee0ff");
    FloatLook look;
    look.height = 3.0f;
    look.size = 0.9;
    look.life = 1.2;
    _float("-" + Fa::num(Cat::CARWASH_FEE) + txt::DOLLARS, c->pos, "#ff9aa8", look);
}

void World::_wash_fx(double dt) {
    if (_wash_fx_t <= 0 || !player) return;
    // Counts down before the fx check, so the timer runs out even without effects.
    _wash_fx_t -= dt;
    if (!zones::spray_beat(_wash_fx_t) || !fx) return;
    const Vec2 p = player->pos;
    fx->burst(glm::vec3(p.x, 0.3f, p.y), {hex("#ffffff"), hex("#bfe9ff"), hex("#7ee0ff"), hex("#e8f6ff")}, 6, 3.5, 0.3);
    fx->sparks(glm::vec3(p.x, 1.5f, p.y), 3);
}

// Appends the fragments, not the joined messages. DOLLARS goes to both lists because the fee
// appears in an event and in a float.
void service_zone_texts(std::vector<std::string>* events, std::vector<std::string>* floats) {
    for (const char* t : {txt::REPAIRED, txt::GAS, txt::WASH_NO_STARS, txt::WASH_NO_CASH, txt::DOLLARS, txt::WASHED})
        events->emplace_back(t);
    for (const char* t : {txt::SHOP_CLOSED, txt::SECONDS, txt::WASH_CLOSED, txt::DOLLARS}) floats->emplace_back(t);
}

}  // namespace zb
