// Paints, cities, upgrade parts and cosmetic parts.
#include "data/cat.h"

namespace zb::Cat {

// clang-format off
const std::array<PaintDef, 14> PAINTS = {{
    {"white", "سفید", "#f4f1ea"},
    {"black", "مشکی", "#2b2f36"},
    {"silver", "نقره‌ای", "#b9c0c8"},
    {"red", "قرمز", "#d8263a"},
    {"blue", "آبی", "#2d6fd0"},
    {"green", "سبز", "#2f9a3a"},
    {"yellow", "زرد", "#ffc62b"},
    {"orange", "نارنجی", "#ff7a1a"},
    {"purple", "بنفش", "#8a4dd0"},
    {"pink", "صورتی", "#ff6fa8"},
    {"navy", "سرمه‌ای", "#1f2f4f"},
    {"burgundy", "زرشکی", "#8e1f26"},
    {"brown", "قهوه‌ای", "#7a4a2b"},
    {"cream", "کرم", "#d9c7a0"},
}};

// Prize paints, which Save::unlock_color grants without taking cash. The last text tells the
// player in Persian how to earn the paint, while the conditions themselves stand in
// Save::claim_daily (gold, emerald) and Save::claim_mission (turquoise, ruby), so a change on one
// side needs the other changed too.
const std::array<SpecialPaintDef, 4> SPECIAL_PAINTS = {{
    {"gold", "طلایی", "#e0b41f", "جایزه‌ی روز هفتم جایزه‌ی روزانه را بگیر"},
    {"turquoise", "فیروزه‌ای", "#1fa6b8", "مأموریت «به ۵ ستاره برس» را کامل کن و جایزه‌اش را بگیر"},
    {"ruby", "یاقوتی", "#b0123a", "مأموریت «۶ ماشین پلیس را از کار بینداز» را کامل کن و جایزه‌اش را بگیر"},
    {"emerald", "زمردی", "#12a05c", "۱۴ روز پشت‌سرهم جایزه‌ی روزانه را بگیر"},
}};

// The flag decides whether a city can be bought at all: Save::unlock_city refuses a row with
// false, whatever cash the player has. The two rows at the end are of that kind, and their text
// says "coming soon".
const std::array<CityDef, 10> CITIES = {{
    {"tehran", "تهران", true, 0, "#2b6cd6", "پایتخت؛ برج میلاد و میدان آزادی"},
    {"isfahan", "اصفهان", true, CITY_PRICE, "#1fa6b8", "نصف جهان؛ نقش جهان و زاینده‌رود"},
    {"tabriz", "تبریز", true, CITY_PRICE, "#b0412f", "شهر آجر و برف؛ ائل‌گلی و ارگ علیشاه"},
    {"shiraz", "شیراز", true, CITY_PRICE, "#b8456f", "شهر باغ و شعر؛ حافظیه و دروازه قرآن"},
    {"mashhad", "مشهد", true, CITY_PRICE, "#2f9a3a", "شهر خورشید؛ حرم امام رضا و کوهسنگی"},
    {"ahvaz", "اهواز", true, CITY_PRICE, "#2f8fd0", "شهر نفت و کارون؛ پل سفید و نخلستان"},
    {"shomal", "شمال", true, CITY_PRICE, "#3aa86a", "شمال سبز؛ شهرداری رشت و برج ساعت"},
    {"kermanshah", "کرمانشاه", true, CITY_PRICE, "#a04bc6", "طاق بستان؛ تکیه معاون‌الملک و بیستون"},
    {"kish", "کیش", false, CITY_PRICE, "#18b6c9", "به‌زودی"},
    {"qazvin", "قزوین", false, CITY_PRICE, "#4bc666", "به‌زودی"},
}};

// The names in braces are the CarDef stats the part raises, with "" filling an unused slot. The
// last number is the gain per level as a share of the base stat: tires at level 2 give turn and
// grip 0.06 * 2 = 12% more.
const std::array<UpgradeDef, 4> UPGRADES = {{
    {"engine", "موتور", "سرعت نهایی بیشتر", {"speed", ""}, 0.05},
    {"tires", "فرمان و لاستیک", "فرمان‌پذیری و چسبندگی بهتر", {"turn", "grip"}, 0.06},
    {"gearbox", "گیربکس", "شتاب بیشتر از جا و بعد از دور زدن", {"accel", ""}, 0.1},
    {"armor", "بدنه و شاسی", "بدنه‌ی محکم‌تر، کمتر داغون می‌شی", {"hp", ""}, 0.18},
}};

// An option id has a meaning only together with its part: pink is #ff3fb0 for neon but #ff7ac8 for
// smoke. Save keeps these ids per car, and Save::cos_colors leaves out a part whose stored option
// matches no row, so a renamed id loses the player's choice.
const std::array<CosmeticDef, 6> COSMETICS = {{
    {"neon", "نئون زیر ماشین", "نور رنگی دور تا دور ماشین", 1200,
     {{{"cyan", "آبی یخی", "#2ee6ff"}, {"pink", "صورتی", "#ff3fb0"}, {"green", "سبز", "#3dff6a"},
       {"purple", "بنفش", "#9a5cff"}, {"red", "قرمز", "#ff3a3a"}}}},
    {"spoiler", "اسپویلر", "بال عقب اسپرت", 900,
     {{{"black", "مشکی", "#1d2025"}, {"red", "قرمز", "#d8263a"}, {"white", "سفید", "#f1f1ee"},
       {"blue", "آبی", "#2d6fd0"}, {"gold", "طلایی", "#e0b41f"}}}},
    {"stripes", "خط‌های مسابقه‌ای", "دو خط موازی روی کاپوت، سقف و صندوق", 800,
     {{{"white", "سفید", "#f4f4f1"}, {"black", "مشکی", "#1d2025"}, {"red", "قرمز", "#e0283a"},
       {"blue", "آبی", "#2d6fd0"}, {"gold", "طلایی", "#e8b820"}}}},
    {"smoke", "دود دریفت", "رنگ دود لاستیک موقع دریفت", 700,
     {{{"pink", "صورتی", "#ff7ac8"}, {"cyan", "آبی", "#6fe3ff"}, {"green", "سبز", "#7dff8a"},
       {"purple", "بنفش", "#b58cff"}, {"orange", "نارنجی", "#ffa24a"}}}},
    {"flame", "شعله‌ی نیترو", "رنگ شعله‌ی اگزوز موقع نیترو", 700,
     {{{"blue", "آبی", "#3d8bff"}, {"green", "سبز", "#3dff6a"}, {"purple", "بنفش", "#a05cff"},
       {"white", "سفید", "#f4f8ff"}, {"pink", "صورتی", "#ff5cc0"}}}},
    {"lights", "رنگ چراغ", "رنگ نور چراغ‌ها در شب", 600,
     {{{"white", "سفید", "#f4f8ff"}, {"ice", "آبی یخی", "#7fd0ff"}, {"green", "سبز", "#4dff7a"},
       {"purple", "بنفش", "#b07cff"}, {"red", "قرمز", "#ff4a4a"}}}},
}};

// Car ids, not display names. The size is written out: a count larger than the list would compile
// and leave empty views at the end, so change both together.
const std::array<std::string_view, 14> NO_STRIPES = {
    "atv", "bike", "harley", "moped", "scooter", "superbike", "bus", "minibus", "truck", "khavar", "van",
    "trailer", "crane", "vanet"};
// The first thirteen ids are those of NO_STRIPES, but the lists differ after that: vanet is
// missing here, and rakhsh to audi_r8 stand here alone.
const std::array<std::string_view, 20> NO_SPOILER = {
    "atv", "bike", "harley", "moped", "scooter", "superbike", "bus", "minibus", "truck", "khavar", "van",
    "trailer", "crane", "rakhsh", "arash", "gtr", "bmwm4", "p911", "maxima", "audi_r8"};
// clang-format on

}  // namespace zb::Cat
