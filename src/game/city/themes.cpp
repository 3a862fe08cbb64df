// City themes: ground colours, facade palettes, awnings and the name lists signs pick from.
// The order of every list is part of the city's definition: builders take an element by a random
// index, so the same seed must find the same element at the same place.
#include "game/city/blocks.h"

namespace zb {

namespace {
using Names = std::vector<std::string>;
using Cols = std::vector<Color>;

// Parses the literals in the order given, so element 0 of the result is the first literal.
// Builders pick by index, which makes that order part of what the lists mean.
Cols cols(std::initializer_list<const char*> hexes) {
    Cols out;
    for (const char* h : hexes) out.push_back(hex(h));
    return out;
}

// A macro and not a constant, because the compiler joins neighbouring string literals: three
// pieces with ZW in the middle become one name. No comma may stand around ZW, or the name falls
// apart into separate list entries; a comma forgotten between two names joins them into one just
// as quietly.
#define ZW "\u200c"  // zero-width non-joiner, where Persian spelling keeps two parts of a word apart

// One city's look and names, filled by position in rows(). The five colour strings share a type,
// and so do the six name lists, so swapping two of them or adding a field in the middle still
// compiles and puts values in the wrong place. Any change to the field order must be made in every
// row as well.
struct ThemeRow {
    // Compared exactly by row_for, case included: "Isfahan" would not find the "isfahan" row and
    // would get the fallback.
    const char* id;
    // This and the next four colours stay as hex text and are parsed by apply_theme each time the
    // theme is applied.
    const char* sidewalk;
    const char* grass;
    const char* grass2;
    const char* tile;
    const char* sand;
    // Points at one of the palettes in Blocks instead of holding a copy. Filling the table only
    // takes the address; the colours are read when apply_theme copies them.
    const Cols* palette;
    Cols awnings;
    // The lists differ in length from city to city: Tehran has eight plazas and Isfahan seven, so
    // index 7 is valid in the first and past the end in the second. An index has to be drawn from
    // the size of the list now in force.
    Names shops, plazas, metros, factories, boulevards, highways;  // metros empty: keep the last
};

const std::vector<ThemeRow>& rows();
}  // namespace

// These ten colours are constants that apply_theme does not touch, so they are the same in every
// city.
const Color Blocks::ROAD = hex("#54575d");
const Color Blocks::LINE = hex("#eeeeea");
const Color Blocks::DIRT = hex("#b8946a");
const Color Blocks::PARK_ASPH = hex("#5f6268");
const Color Blocks::DIRT_ROAD = hex("#a8875c");
const Color Blocks::APRON = hex("#868b91");
const Color Blocks::GLASS = hex("#2d4057");
const Color Blocks::TURQ = hex("#1fa6b8");
const Color Blocks::GOLD = hex("#e0b41f");
const Color Blocks::GOLD_L = hex("#f3d15a");

// The palettes are built from top to bottom at program start. This one must stay above APART_COLS,
// which copies it during the same start-up; placed below, it would still be empty when copied.
// Each palette here has seven colours.
const Cols Blocks::TEHRAN_COLS = cols({"#ecdcc0", "#c98a5e", "#e6bca6", "#f0efe8", "#d9c7a0", "#b8c9d6", "#e8d27a"});
const Cols Blocks::ISFAHAN_COLS = cols({"#e2c48e", "#d9a66b", "#c9855a", "#ecd9b0", "#d1ab72", "#e8cfa0", "#9fcfcf"});
const Cols Blocks::TABRIZ_COLS = cols({"#b0583f", "#c0694a", "#a24b38", "#d3a98a", "#8f9bab", "#cdb8a0", "#7d8794"});
const Cols Blocks::SHIRAZ_COLS = cols({"#efdcc8", "#e6b8a2", "#f0e6d2", "#d9a98a", "#f2c9b4", "#e0c9a0", "#c9a27a"});
const Cols Blocks::MASHHAD_COLS = cols({"#ecdfc2", "#e2cfa0", "#f0ead8", "#d8bf90", "#cfd8d3", "#e9d9b8", "#c9b58a"});
const Cols Blocks::AHVAZ_COLS = cols({"#e8d4a8", "#d9b98a", "#efe3c6", "#c9ab7a", "#e6c9a0", "#d6a878", "#9fb8c4"});
const Cols Blocks::SHOMAL_COLS = cols({"#f1ead6", "#e8dcb8", "#d6e0c4", "#e9d2b4", "#c9d6dc", "#f0e3c0", "#dcc7a2"});
const Cols Blocks::KERMANSHAH_COLS =
    cols({"#d9c3a0", "#c9a97c", "#e8d6b4", "#b99468", "#d6b48a", "#c7b08a", "#a9b2a4"});

namespace {
// The table lives inside a function so that it is built on the first call. That call comes during
// program start, when AWNINGS and the name lists below take their first values from it. It is
// never changed afterwards, so references to its rows stay valid while the program runs.
const std::vector<ThemeRow>& rows() {
    // Tehran has to stay first: row_for falls back to element 0, and the starting values below are
    // taken from it. The order of the other rows does not matter as long as their ids differ. A
    // city without metro stations still needs an empty {} in the fourth list's place, or the lists
    // after it would shift by one.
    static const std::vector<ThemeRow> R = {
        {"tehran", "#dcdcd4", "#5bc24e", "#67cc58", "#e4d6ba", "#dcc796", &Blocks::TEHRAN_COLS,
         cols({"#e23a3a", "#2b8cff", "#2f9a3a", "#ff9f1a", "#9b4dff"}),
         {"نانوایی سنگکی", "سوپرمارکت", "آبمیوه بستنی", "کبابی", "داروخانه", "کله" ZW "پزی", "لوازم یدکی",
          "آرایشگاه", "قنادی", "کافه", "میوه" ZW "فروشی", "کتاب" ZW "فروشی", "جگرکی", "عطاری", "ساندویچی",
          "بستنی سنتی"},
         {"میدان انقلاب", "میدان ولیعصر", "میدان فردوسی", "میدان هفت" ZW "تیر", "میدان توپخانه", "میدان فاطمی",
          "میدان امام حسین", "میدان تجریش"},
         {"ایستگاه تجریش", "ایستگاه انقلاب", "ایستگاه شهید بهشتی", "ایستگاه دروازه شمیران",
          "ایستگاه میدان محمدیه", "ایستگاه ولیعصر"},
         {"کارخانه فولاد", "شرکت لبنیات", "کارخانه نساجی", "شهرک صنعتی", "کارخانه قند", "کارخانه خودروسازی"},
         {"بلوار کشاورز", "بلوار میرداماد", "بلوار آفریقا", "بلوار ارم", "بلوار نلسون ماندلا", "بلوار فردوس",
          "بلوار ملاصدرا"},
         {"اتوبان همت", "اتوبان کردستان", "اتوبان نیایش", "اتوبان چمران", "اتوبان شهید یاسینی",
          "اتوبان تهران ـ کرج"}},
        {"isfahan", "#e6d8bb", "#86b44f", "#92bf58", "#e9d7ac", "#e0c68e", &Blocks::ISFAHAN_COLS,
         cols({"#1fa6b8", "#e23a3a", "#ff9f1a", "#2b6cd6", "#2f9a3a"}),
         {"گز و سوهان", "بربری داغ", "قلمکار سنتی", "فرش" ZW "فروشی", "مینا و فیروزه" ZW "کوبی", "چایخانه",
          "حلیم" ZW "فروشی", "بریانی اصفهان", "شیرینی" ZW "پزی", "صنایع دستی", "نقره" ZW "کاری", "عطاری",
          "کباب بره", "خاگینه", "آبمیوه", "کتاب" ZW "فروشی"},
         {"میدان نقش جهان", "میدان انقلاب", "میدان امام حسین", "میدان شهدا", "میدان کمال", "میدان آزادی",
          "میدان ملت"},
         {"ایستگاه شهید بهشتی", "ایستگاه میدان امام", "ایستگاه دروازه شیراز", "ایستگاه سی" ZW "وسه" ZW "پل",
          "ایستگاه کمال", "ایستگاه ارم"},
         {"ذوب" ZW "آهن اصفهان", "کارخانه فولاد", "نساجی اصفهان", "پلی" ZW "اکریل", "کارخانه قند", "شهرک صنعتی"},
         {"خیابان چهارباغ", "خیابان حکیم نظامی", "خیابان مشتاق", "بلوار کاوه", "خیابان آمادگاه",
          "خیابان شیخ بهایی", "بلوار آتشگاه"},
         {"اتوبان شهید کشوری", "اتوبان امام علی", "اتوبان ذوب" ZW "آهن", "اتوبان کاشان ـ اصفهان",
          "اتوبان شهید خرازی"}},
        {"tabriz", "#d7dbe0", "#8fae7a", "#9bb888", "#d9d4c8", "#cdbfa5", &Blocks::TABRIZ_COLS,
         cols({"#2b6cd6", "#e23a3a", "#2f9a3a", "#ff9f1a", "#1fa6b8"}),
         {"کوفته تبریزی", "لوزینه و قطاب", "فرش دستباف", "نان لواش", "کباب لقمه", "ماست چکیده", "شیرینی تبریز",
          "چایخانه سنتی", "عطاری", "کفش تبریز", "قنادی", "آش دوغ", "سوغات تبریز", "کتاب" ZW "فروشی", "میوه خشک",
          "حلوا ارده"},
         {"میدان ساعت", "میدان ولیعصر", "میدان نماز", "میدان شهید قدوسی", "میدان آذربایجان", "میدان شهید بهشتی",
          "میدان ائلگلی"},
         {"ایستگاه ائلگلی", "ایستگاه بازار", "ایستگاه دانشگاه", "ایستگاه ۲۹ بهمن", "ایستگاه ساعت",
          "ایستگاه شهید بهشتی"},
         {"تراکتورسازی تبریز", "ماشین" ZW "سازی تبریز", "پتروشیمی تبریز", "ریخته" ZW "گری", "شهرک صنعتی",
          "نساجی تبریز"},
         {"خیابان امام", "خیابان آزادی", "خیابان طالقانی", "بلوار ۲۹ بهمن", "خیابان شریعتی", "خیابان فردوسی",
          "بلوار ولیعصر"},
         {"اتوبان پاسداران", "اتوبان تبریز ـ ارومیه", "اتوبان شهید کسایی", "اتوبان تبریز ـ زنجان",
          "اتوبان آزادی"}},
        {"shiraz", "#e8d9c9", "#6fba54", "#7cc660", "#ead9c4", "#e3c99a", &Blocks::SHIRAZ_COLS,
         cols({"#e8527a", "#1fa6b8", "#ff9f1a", "#2f9a3a", "#9b4dff"}),
         {"شیرینی شیرازی", "فالوده شیرازی", "کلم" ZW "پلو", "عطاری", "خاتم" ZW "کاری", "میوه" ZW "فروشی",
          "دلمه برگ مو", "نان کماج", "بستنی", "دیوان حافظ", "گل" ZW "فروشی", "عرقیات گیاهی", "مینیاتور",
          "کباب کوبیده", "آبمیوه", "قنادی"},
         {"میدان قرآن", "میدان شهدا", "میدان ستارخان", "میدان نمازی", "میدان امام حسین", "میدان ارم",
          "میدان توحید"},
         {"ایستگاه حافظیه", "ایستگاه دروازه قرآن", "ایستگاه ارم", "ایستگاه شهدا", "ایستگاه نمازی",
          "ایستگاه کریم" ZW "خان"},
         {"پتروشیمی شیراز", "کارخانه سیمان فارس", "الکترونیک شیراز", "قند شیراز", "شهرک صنعتی", "نساجی فارس"},
         {"بلوار چمران", "خیابان زند", "بلوار ملاصدرا", "خیابان حافظ", "خیابان سعدی", "بلوار گلستان",
          "خیابان کریم" ZW "خان"},
         {"اتوبان شیراز ـ اصفهان", "اتوبان فارس", "اتوبان کمربندی", "اتوبان شهید مدرس", "اتوبان خلیج فارس"}},
        {"mashhad", "#e4d8c0", "#78b24f", "#84bd59", "#eadcb8", "#dec99a", &Blocks::MASHHAD_COLS,
         cols({"#1f8f4e", "#e23a3a", "#e0b41f", "#2b6cd6", "#1fa6b8"}),
         {"زعفران و زرشک", "سوهان و گز", "شاندیز کباب", "زرشک" ZW "پلو با مرغ", "شله مشهدی", "حلیم و آش",
          "فرش و گلیم", "سنگ فیروزه", "عطر و تسبیح", "قنادی", "میوه خشک", "چایخانه", "آبمیوه", "عرقیات",
          "کتاب" ZW "فروشی", "ماهیچه" ZW "پزی"},
         {"میدان شهدا", "میدان امام رضا", "میدان راهنمایی", "میدان فلکه ملک" ZW "آباد", "میدان فردوسی",
          "میدان ۱۷ شهریور", "میدان آزادی"},
         {"ایستگاه امام رضا", "ایستگاه شهدا", "ایستگاه طبرسی", "ایستگاه کوهسنگی", "ایستگاه دانشگاه",
          "ایستگاه پارک ملت"},
         {"شهرک صنعتی توس", "ماشین" ZW "سازی خراسان", "نساجی خراسان", "کارخانه زعفران", "قند خراسان",
          "ریخته" ZW "گری"},
         {"بلوار وکیل" ZW "آباد", "بلوار سجاد", "بلوار ملک" ZW "آباد", "خیابان امام رضا", "بلوار معلم",
          "بلوار توس", "خیابان احمدآباد"},
         {"بزرگراه آسیایی", "بزرگراه شهید کلانتری", "اتوبان مشهد ـ نیشابور", "اتوبان مشهد ـ سرخس",
          "اتوبان مشهد ـ قوچان"}},
        {"ahvaz", "#ddd0b4", "#8aaa4a", "#95b556", "#e6d8b4", "#e0c78e", &Blocks::AHVAZ_COLS,
         cols({"#1fa6b8", "#e23a3a", "#ff9f1a", "#2b6cd6", "#2f9a3a"}),
         {"خرما و رطب", "ماهی کارون", "قلیه ماهی", "کلوچه خوزستان", "شربت و آبمیوه", "بستنی", "چایخانه",
          "قنادی", "عطاری", "ساندویچی", "کباب", "حلوا و شیرینی", "میوه" ZW "فروشی", "کتاب" ZW "فروشی",
          "لوازم یدکی", "فرش"},
         {"میدان شهدا", "میدان آزادی", "میدان نفت", "میدان امام حسین", "میدان ملی", "میدان کیان" ZW "پارس",
          "میدان فردوسی"},
         {"ایستگاه کیان" ZW "پارس", "ایستگاه گلستان", "ایستگاه امام خمینی", "ایستگاه سی" ZW "متری",
          "ایستگاه کارون", "ایستگاه نادری"},
         {"فولاد اهواز", "پتروشیمی اهواز", "نیشکر کارون", "پالایشگاه اهواز", "شرکت ملی حفاری", "شهرک صنعتی"},
         {"بلوار کیان" ZW "پارس", "خیابان نادری", "بلوار گلستان", "خیابان سی" ZW "متری", "بلوار ساحلی کارون",
          "خیابان امام خمینی", "بلوار دانشگاه"},
         {"اتوبان اهواز ـ خرمشهر", "اتوبان اهواز ـ آبادان", "اتوبان اهواز ـ اندیمشک", "اتوبان اهواز ـ ماهشهر",
          "کمربندی اهواز"}},
        {"shomal", "#d3dccb", "#3fae45", "#4dba4f", "#d9dcc4", "#d6c996", &Blocks::SHOMAL_COLS,
         cols({"#2f9a3a", "#e23a3a", "#ff9f1a", "#2b6cd6", "#1fa6b8"}),
         {"باقلا قاتوق", "میرزا قاسمی", "زیتون پرورده", "چای لاهیجان", "برنج طارم", "ترشی تره", "کلوچه فومن",
          "ماهی دودی", "کباب ترش", "لبنیات محلی", "عسل کوهستان", "آبمیوه", "قنادی", "کتاب" ZW "فروشی",
          "میوه" ZW "فروشی", "ساندویچی"},
         {"میدان شهرداری", "میدان ساعت", "میدان توحید", "میدان امام خمینی", "میدان شهدا", "میدان گلسار",
          "میدان انقلاب"},
         {},
         {"کارخانه چای", "شالی" ZW "کوبی گیلان", "کنسرو ماهی خزر", "چوب و کاغذ", "کارخانه برنج", "شهرک صنعتی"},
         {"بلوار گلسار", "خیابان سعدی", "بلوار انقلاب", "بلوار ساحلی خزر", "بلوار پاسداران", "خیابان شهدا",
          "خیابان امام"},
         {"اتوبان رشت ـ قزوین", "اتوبان رشت ـ انزلی", "جاده چالوس", "اتوبان ساری ـ قائم" ZW "شهر", "بزرگراه خزر"}},
        {"kermanshah", "#d9d2c0", "#86b04e", "#92bb58", "#e0d4b8", "#d9c692", &Blocks::KERMANSHAH_COLS,
         cols({"#c9302c", "#2f8f5a", "#e0a21f", "#2b6cd6", "#8a3a8f"}),
         {"روغن کرمانشاهی", "نان برنجی", "کلوچه کرمانشاه", "نان کاک", "حلوا و ارده", "پسته و خشکبار",
          "عسل زاگرس", "کباب بره", "کله" ZW "جوش", "قنادی", "عطاری", "شیرینی سنتی", "پوشاک کردی", "کفش گیوه",
          "میوه" ZW "فروشی", "کتاب" ZW "فروشی"},
         {"میدان آزادی", "میدان شهدا", "میدان مرکزی", "میدان نیایش", "میدان طاق بستان", "میدان ارم",
          "میدان سرچشمه"},
         {},
         {"پالایشگاه کرمانشاه", "نیروگاه زاگرس", "کارخانه قند", "صنایع غذایی", "پتروشیمی", "شهرک صنعتی"},
         {"بلوار طاق بستان", "خیابان مدرس", "بلوار شهید بهشتی", "خیابان نوبهار", "بلوار دانشجو",
          "خیابان جانبازان", "بلوار کاشانی"},
         {"اتوبان کرمانشاه ـ سنقر", "اتوبان کرمانشاه ـ همدان", "جاده بیستون", "اتوبان کرمانشاه ـ اسلام" ZW "آباد",
          "کمربندی کرمانشاه"}},
    };
    return R;
}
#undef ZW

// Finds the row of a theme id by a linear search in which the first match wins, so a second row
// with the same id would never be reached. It returns a reference into the static table, not a
// copy.
const ThemeRow& row_for(const std::string& id) {
    for (const ThemeRow& r : rows())
        if (id == r.id) return r;
    // An unknown or empty id gets Tehran's row, so callers always have a complete row and need no
    // check for failure.
    return rows()[0];
}
}  // namespace

// Before the first apply_theme every value is Tehran's.
std::string Blocks::theme = "tehran";
// These five literals repeat the colours of the Tehran row and have to be edited together with it.
// Otherwise the city would look different before and after apply_theme("tehran").
Color Blocks::SIDEWALK = hex("#dcdcd4");
Color Blocks::GRASS = hex("#5bc24e");
Color Blocks::GRASS2 = hex("#67cc58");
Color Blocks::TILE = hex("#e4d6ba");
Color Blocks::SAND = hex("#dcc796");
// A copy, so that apply_theme can replace it while TEHRAN_COLS keeps its colours.
std::vector<Color> Blocks::APART_COLS = Blocks::TEHRAN_COLS;
// Taken from the table rather than written out again, so from here on the starting lists cannot
// drift away from the Tehran row.
std::vector<Color> Blocks::AWNINGS = rows()[0].awnings;
std::vector<std::string> Blocks::SHOPS = rows()[0].shops;
std::vector<std::string> Blocks::PLAZA_NAMES = rows()[0].plazas;
std::vector<std::string> Blocks::METRO_NAMES = rows()[0].metros;
std::vector<std::string> Blocks::FACTORY_NAMES = rows()[0].factories;
std::vector<std::string> Blocks::BOULEVARDS = rows()[0].boulevards;
std::vector<std::string> Blocks::HIGHWAYS = rows()[0].highways;

// Switches the shared state that builders read: one row is looked up and its values are copied
// over the static members, so parcels built afterwards get the new city. Assigning the vectors
// invalidates references and iterators to their old elements, so none may be kept across this
// call. Nothing here locks, so no other thread may read these members while it runs. It should not
// be called from another file's static initialiser either, since the palettes and starting values
// here may not have been set yet.
void Blocks::apply_theme(const std::string& id) {
    // Keeps the id as given, even when row_for finds no such row and the colours and lists become
    // Tehran's.
    theme = id;
    const ThemeRow& r = row_for(id);
    SIDEWALK = hex(r.sidewalk);
    GRASS = hex(r.grass);
    GRASS2 = hex(r.grass2);
    TILE = hex(r.tile);
    SAND = hex(r.sand);
    // Copies the palette's contents, not the pointer, so the table and the Blocks palettes are
    // left as they were.
    APART_COLS = *r.palette;
    AWNINGS = r.awnings;
    SHOPS = r.shops;
    PLAZA_NAMES = r.plazas;
    // Cities without metro stations have no list of their own: the last one stays.
    if (!r.metros.empty()) METRO_NAMES = r.metros;
    // Unlike the metro list, these are copied without a check, which relies on every row filling
    // them. A row that left one empty would leave builders with nothing to index. The metro rule
    // also makes METRO_NAMES depend on earlier calls: "mashhad" followed by "shomal" keeps
    // Mashhad's stations, while "shomal" as the first call keeps Tehran's.
    FACTORY_NAMES = r.factories;
    BOULEVARDS = r.boulevards;
    HIGHWAYS = r.highways;
}

}  // namespace zb
