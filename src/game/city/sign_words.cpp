/*
 * Collects the texts that signs can carry into one list, built on the first call and returned by
 * reference from then on. It starts from fixed words, adds the school names, then three names for
 * each city in Cat::CITIES. The list is never rebuilt, so a later change of theme does not alter
 * it.
 */
#include "data/cat.h"
#include "data/fa.h"
#include "game/city/blocks.h"

namespace zb {

const std::vector<std::string>& Blocks::sign_words() {
    static const std::vector<std::string> words = [] {
        // The parcels' own words, as they write them.
        std::vector<std::string> w = {
            "آرامگاه حافظ", "آرامگاه فردوسی", "آشیانه", "ارگ علیشاه", "ارگ کریم\u200cخان", "اسکله",
            "امامزاده یحیی ساری", "انبار سوخت", "ایستگاه راه\u200cآهن", "بازار فلافل", "بانک", "برج ساعت",
            "برج میلاد", "بوستان کوهسنگی", "بیستون", "تخت جمشید", "تعقیب و گریز", "تکیه معاون\u200cالملک",
            "حرم مطهر رضوی", "دروازه قرآن", "ریال", "زرباد!", "ساعت شهرداری", "سوپر", "شهربازی",
            "صافکاری و نقاشی", "طاق بستان", "عمارت کلاه فرنگی", "فرودگاه بین\u200cالمللی", "ماسوله", "مترو",
            "مسجد نصیرالملک", "مسجد کبود", "منار جنبان", "مناطق نفت\u200cخیز", "میدان آزادی", "میدان نفتی",
            "میدان نقش جهان", "پارک ائل\u200cگلی", "پارک جنگلی سیسنگان", "پارکینگ", "پرش!", "پرواز", "پل سفید",
            "پمپ بنزین", "چای لاهیجان", "کاخ شهرداری رشت", "کارواش", Fa::num(2) + " دلار", "۰۱۲۳۴۵۶۷۸۹"};
        w.insert(w.end(), SCHOOL_NAMES.begin(), SCHOOL_NAMES.end());
        // The theme is looked up from each city's own id, not taken from Blocks::theme. Repeats
        // stay in: two cities with one theme would add its bazaar and river names twice.
        for (const CityDef& c : Cat::CITIES) {
            const std::string id(c.id);
            w.push_back(city_display_name(id));
            w.push_back(bazaar_name(city_theme_for(id)));
            w.push_back(river_name(city_theme_for(id)));
        }
        return w;
    }();
    return words;
}

}  // namespace zb
