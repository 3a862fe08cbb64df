// The billboard of the start block shows the current city's Persian name. The catalogue of
// cities owns those names; until the catalogue is part of the build this seam answers from the
// same rows, with the catalogue's rule for an id it does not know (the first row, Tehran).
#include "game/city/blocks.h"

namespace zb {

std::string city_display_name(const std::string& id) {
    static const std::pair<const char*, const char*> ROWS[] = {
        {"tehran", "تهران"}, {"isfahan", "اصفهان"}, {"tabriz", "تبریز"}, {"shiraz", "شیراز"},
        {"mashhad", "مشهد"}, {"ahvaz", "اهواز"},    {"shomal", "شمال"},  {"kermanshah", "کرمانشاه"},
        {"kish", "کیش"},     {"qazvin", "قزوین"},
    };
    for (const auto& r : ROWS)
        if (id == r.first) return r.second;
    return ROWS[0].second;
}

}  // namespace zb
