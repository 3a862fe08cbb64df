// The built-in word lists of the name check. Entries are compared after normalize(), so one
// spelling of each is enough: case, repeated letters, ZWNJ, look-alike letters and digits used as
// letters are folded away.
#include "data/name_rules.h"

namespace zb::NameRules {

// clang-format off
const std::vector<std::string_view> BAD_WORDS = {
    // Persian script
    "کیر", "کس", "کون", "کص", "جنده", "کسکش", "کونی", "لاشی", "جاکش", "دیوث", "قرمساق", "گوه", "گه", "عن",
    "ریدم", "کیری", "کسخل", "بیشرف", "پفیوز", "حرومی", "الاغ", "خر", "سگ", "کثافت", "لجن", "عوضی", "اوبی",
    "کونده", "گوز", "چس", "تخمی", "ننت", "کسو", "شاشو", "حرامی",
    // Latin letters
    "kir", "kos", "koon", "kooni", "kiri", "jende", "jakesh", "koskesh", "lashi", "gooh", "ridam", "koskhol",
    "haroomi", "harami", "avazi", "olagh", "kesafat", "kharkos", "gayidam", "pofyooz", "dayoos", "fuck",
    "shit", "cunt", "dick", "cock", "pussy", "bitch", "whore", "slut", "fag", "nigga", "bastard", "wanker",
    "porn", "twat",
};

const std::vector<std::string_view> BAD_PARTS = {
    // Persian script
    "کیرم", "کیرت", "کیرش", "کیرخر", "کسکش", "کسخل", "کسننت", "کسمادر", "کسخواهر", "کسعمت", "کسشر",
    "کسکلک", "کونکش", "کونده", "کونکن", "جنده", "مادرجنده", "ننه‌جنده", "خارکسه", "خوارکسه", "مادرقحبه",
    "قحبه", "جاکش", "دیوثی", "دیوث", "قرمساق", "حرومزاده", "حرامزاده", "پدرسگ", "سگ‌پدر", "تخم‌سگ",
    "بی‌ناموس", "بی‌شرف", "گاییدم", "می‌گام", "بگامت", "گاییده", "ریدمان", "گوه‌خور", "گه‌خور", "شاشیدم",
    "کصکش", "کصخل", "کیرخور", "ساک‌زدن", "جقی", "خایه‌مال", "پفیوز", "کسلیس", "جاکش",
    // Latin letters
    "fuck", "fuk", "shit", "cunt", "pussy", "bitch", "whore", "slut", "nigga", "faggot", "bastard", "wanker",
    "porno", "penis", "vagina", "dildo", "blowjob", "handjob", "jerkoff", "asshole", "dickhead",
    "cocksucker", "koskesh", "kosnanat", "kosmadar", "koskhol", "kososher", "kirkhar", "kiramdahan",
    "jende", "madarjende", "nanejende", "kharkose", "koonkesh", "jakesh", "haroomzade", "haramzade",
    "pedarsag", "tokhmesag", "binamoos", "gayidam", "begamet", "goohkhor", "ghahbe", "dayoos",
    "madarghahbe",
};

// Harmless words that hold a root: گوهر (a gem, and a given name) holds گوه, گوزن (a deer) holds گوز;
// Kowsar and Koosha are given names, and Gohar is گوهر in Latin letters (it holds gooh folded to goh).
const std::vector<std::string_view> ALLOWED = {
    "گوهر", "گوزن", "kosar", "kosha", "gohar", "peacock",
};
// clang-format on

}  // namespace zb::NameRules
