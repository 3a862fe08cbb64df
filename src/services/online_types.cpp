/*
 * Reads single fields out of JSON answers, falling back to 0 or an empty text when a field is
 * missing or of another type, and turns claim reasons into the lines shown to the player.
 */
#include "services/online_types.h"

#include <cmath>
#include <limits>

namespace zb {

int64_t json_int(const nlohmann::json& obj, std::string_view key) {
    if (!obj.is_object()) return 0;
    auto it = obj.find(std::string(key));
    if (it == obj.end()) return 0;
    if (it->is_number_integer()) return it->get<int64_t>();
    if (it->is_number_unsigned()) {
        const uint64_t u = it->get<uint64_t>();
        return u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) ? std::numeric_limits<int64_t>::max()
                                                                               : static_cast<int64_t>(u);
    }
    if (it->is_number_float()) {
        const double d = it->get<double>();
        // Casting NaN or an infinity to an integer is undefined, so both count as 0.
        if (!std::isfinite(d)) return 0;
        // The bounds lie just inside the int64 range (about 9.22e18), so the cast below cannot
        // overflow; 2.9 is cut to 2 and -2.9 to -2.
        if (d >= 9.2e18) return std::numeric_limits<int64_t>::max();
        if (d <= -9.2e18) return std::numeric_limits<int64_t>::min();
        return static_cast<int64_t>(d);
    }
    return 0;
}

std::string json_text(const nlohmann::json& obj, std::string_view key) {
    if (!obj.is_object()) return "";
    auto it = obj.find(std::string(key));
    if (it == obj.end() || !it->is_string()) return "";
    return it->get<std::string>();
}

std::string claim_text(std::string_view reason) {
    if (reason == "duel_win") return "برد مسابقه‌ی تک‌به‌تک";
    if (reason == "duel_draw") return "مساوی تک‌به‌تک (پول برگشت)";
    if (reason == "duel_refund") return "کسی به چالشت جواب نداد (پول برگشت)";
    if (reason == "league_prize") return "جایزه‌ی لیگ هفتگی";
    return "جایزه";
}

}  // namespace zb
