/*
 * Gathers the chase's texts into lists that are built on the first call and kept until the program
 * ends. Each function fills a local static and returns a reference to it, so later calls cost
 * nothing and a change to the catalogue after the first call is not picked up. Banners and
 * floating texts share one helper that fills both kinds at once.
 */
#include "shell/chase_texts.h"

#include "data/cat.h"
#include "game/world/pacing.h"
#include "game/world/world.h"

namespace zb {

const std::string& number_specimen() {
    static const std::string s = "۰۱۲۳۴۵۶۷۸۹ +×٪٬:،!؟";
    return s;
}

namespace {
// The messages of the side goals, the service stops and the ramps: banners and floating texts.
void world_message_texts(std::vector<std::string>* events, std::vector<std::string>* floats) {
    side_goal_texts(events, floats);
    service_zone_texts(events, floats);
    ramp_texts(events, floats);
}
}  // namespace

const std::vector<std::string>& chase_banner_texts() {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> t = {
            "پلیس دنبالته! فرار کن!", "شب‌های ", "غروب ", "! پلیس دنبالته، فرار کن!",
            "پلیس‌ها پیاده شدن! فرار کن!", "یه فرصت دیگه! سریع برو!", "ماشینت داغون شد! یه ماشین دیگه بدزد!",
            "نفست داره تموم میشه! زود برو لبه‌ی اسکله!", "افتادی تو آب! شنا کن تا لبه‌ی اسکله!",
            "بالگرد پلیس رسید!", "راهبند پلیس جلوته! بپیچ!", "لاستیک‌ها پنچر شد!"};
        // Only receives the floating half, which chase_floating_texts() gathers itself, and is
        // dropped.
        std::vector<std::string> floats;
        world_message_texts(&t, &floats);
        return t;
    }();
    return texts;
}

const std::vector<std::string>& chase_floating_texts() {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> t = {"لایی!", "لایی ×", "هندوانه! +", "پلیس ناکار شد! +", "پلیس رفت تو آب! +",
                                      "دنده عقب!", "گرفتنت!", "موتور دزدیدی!", "ماشین دزدیدی!",
                                      "ایست! وایسا ببینم!", "، بزن کنار!"};
        for (const char* line : pace::TALK) t.emplace_back(line);
        // The wording comes from payout() itself, so a reworded payout needs no edit here, but a
        // new type has to be added to this list.
        for (const char* type : {"cash", "bag", "nitro", "repair", "shield"}) t.push_back(pace::payout(type, 1).text);
        for (const auto& [id, name] : Cat::TRAFFIC_NAMES) t.emplace_back(name);
        for (const auto& [hex, name] : Cat::COLOR_NAMES) t.emplace_back(name);
        for (const auto& c : Cat::CARS) t.emplace_back(c.name);
        // The counterpart of the scratch list in chase_banner_texts(): here the banners are
        // dropped.
        std::vector<std::string> events;
        world_message_texts(&events, &t);
        return t;
    }();
    return texts;
}

const std::vector<std::string>& car_label_texts() {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> t;
        for (const auto& c : Cat::CARS) t.emplace_back(c.name);
        for (const auto& [id, name] : Cat::TRAFFIC_NAMES) t.emplace_back(name);
        return t;
    }();
    return texts;
}

const std::vector<std::string>& city_names() {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> t;
        for (const auto& c : Cat::CITIES) t.emplace_back(c.name);
        return t;
    }();
    return texts;
}

}  // namespace zb
