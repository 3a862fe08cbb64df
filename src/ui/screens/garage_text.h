/*
 * Holds the Persian wording as inline constants, so the garage sources can include it and share
 * one definition of each. Some entries are whole labels and others are pieces that get joined to a
 * price, a number or a name, so blanks and punctuation at their ends are part of the text.
 */
#pragma once
// Every player-visible text of the garage (store, my cars, upgrades, cosmetics, paint, names).
namespace zb::gtxt {

inline constexpr const char* TITLE = "گاراژ";
inline constexpr const char* TAB_STORE = "فروشگاه ماشین";
// The word for cars contains an invisible zero-width non-joiner, as do several texts below.
// Retyping it with a plain blank or with none changes how the letters join.
inline constexpr const char* TAB_MINE = "ماشین‌های من";
inline constexpr const char* TAB_UPGRADE = "ارتقای ماشین";

inline constexpr const char* STAT_SPEED = "سرعت";
inline constexpr const char* STAT_TURN = "فرمان";
inline constexpr const char* STAT_ACCEL = "شتاب";
inline constexpr const char* STAT_HP = "بدنه";

// Starts with a blank because it follows the amount.
inline constexpr const char* DOLLAR = " دلار";
// The trailing blanks part the word from what is appended; BUY_FOR below has the same word with a
// single blank.
inline constexpr const char* BUY = "خرید  ";
inline constexpr const char* SELECTED = "انتخاب شده";
inline constexpr const char* SELECT = "انتخاب";
inline constexpr const char* IN_USE = "در حال استفاده";
inline constexpr const char* BOUGHT = "خریداری شده";
// Put before the free cash amount on the store's video button.
inline constexpr const char* PLUS = "+";
// A purchase the profile could not store: nothing was taken or granted.
inline constexpr const char* NOT_SAVED = "خرید انجام نشد";
inline constexpr const char* NOT_SAVED_DETAIL = "پیشرفتت ذخیره نمی‌شه، برای همین خرید هم انجام نمی‌شه؛ پولت سر جاشه.";

inline constexpr const char* DRIVE_THIS = "انتخاب این ماشین";
inline constexpr const char* UPGRADE = "ارتقا";
inline constexpr const char* NAME = "اسم";
inline constexpr const char* SECTION_PAINT = "رنگ";

inline constexpr const char* SUB_TECH = "فنی";
inline constexpr const char* SUB_COS = "ظاهر";
inline constexpr const char* COS_HINT = "روی هر رنگ بزن تا پیش‌نمایشش را روی ماشین ببینی؛ پسندیدی، بخرش!";
inline constexpr const char* MAXED = "حداکثر";
inline constexpr const char* UPGRADE_FOR = "ارتقا ";
inline constexpr const char* PERCENT = "٪";
inline constexpr const char* FITTED = "نصب شده";
inline constexpr const char* OFF = "خاموش";
inline constexpr const char* REMOVE = "برداشتن";
inline constexpr const char* APPLY = "اعمال";
inline constexpr const char* BUY_FOR = "خرید ";
// Shown as the face of the swatch that takes a cosmetic part off.
inline constexpr const char* NO_OPTION = "×";

inline constexpr const char* SPECIAL = "ویژه";
inline constexpr const char* FACTORY = "رنگ اصلی";
inline constexpr const char* LOCKED = "قفل است";
inline constexpr const char* CURRENT = "رنگ فعلی";
inline constexpr const char* RESTORE_FACTORY = "برگرداندن رنگ اصلی";
inline constexpr const char* APPLY_PAINT = "اعمال رنگ  ";
inline constexpr const char* LOCKED_TAIL = " (قفل): ";
inline constexpr const char* SHORT = " - پول کافی نداری";
inline constexpr const char* TOUCH_HINT = "یک رنگ را لمس کن تا روی ماشین ببینی (دیدنش رایگان است)";
inline constexpr const char* PAINTED = "رنگ ماشین عوض شد!";
// Opens the quotation mark that UNLOCK_TAIL closes; the paint's name goes between them, so the two
// must be changed together.
inline constexpr const char* UNLOCK_HEAD = "رنگ ویژه‌ی «";
inline constexpr const char* UNLOCK_TAIL = "» باز شد! (گاراژ ← ماشین‌های من)";

inline constexpr const char* NAME_TITLE = "اسم ماشین";
inline constexpr const char* NAME_OK = "تأیید";
inline constexpr const char* NAME_HINT = "اسم دلخواه برای این ماشین؛ خالی بذاری اسم اصلی برمی‌گرده.";

}  // namespace zb::gtxt
