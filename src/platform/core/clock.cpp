/*
 * Converts calendar dates to and from text and day numbers, and supplies the process's source of
 * time. Date arithmetic goes through day numbers, while elapsed time comes from the steady clock,
 * which changes to the device's date or time do not move. Clock::get hands out the installed
 * clock, or else one shared system clock.
 */
#include "platform/core/clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace zb {

std::string LocalDate::str() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
    return buf;
}

static bool is_leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
static int days_in_month(int y, int m) {
    static const int d[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // m must be 1 to 12, as it indexes the table; parse checks the month before it calls this.
    return m == 2 && is_leap(y) ? 29 : d[m - 1];
}

bool LocalDate::parse(const std::string& s, LocalDate* out) {
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
    int v[3] = {0, 0, 0};
    const int starts[3] = {0, 5, 8}, lens[3] = {4, 2, 2};
    for (int f = 0; f < 3; ++f)
        for (int k = 0; k < lens[f]; ++k) {
            char c = s[starts[f] + k];
            if (c < '0' || c > '9') return false;
            v[f] = v[f] * 10 + (c - '0');
        }
    if (v[1] < 1 || v[1] > 12 || v[2] < 1 || v[2] > days_in_month(v[0], v[1])) return false;
    *out = LocalDate{v[0], v[1], v[2]};
    return true;
}

// Howard Hinnant's days_from_civil / civil_from_days.
int64_t LocalDate::day_number() const {
    // Years are counted from March, so a leap day falls at the end of its year. 1970-01-01 becomes
    // year 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 = 0.
    int64_t y = year - (month <= 2 ? 1 : 0);
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    int64_t mp = (month + 9) % 12;
    int64_t doy = (153 * mp + 2) / 5 + day - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

LocalDate LocalDate::from_day_number(int64_t z) {
    z += 719468;
    // Division truncates towards zero, so negative values are shifted first to get the floor.
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t y = yoe + era * 400;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March = 0. Day number 0 arrives here with doy 306, so mp is 10, which maps
    // to January of the following year, 1970.
    int64_t mp = (5 * doy + 2) / 153;
    int64_t d = doy - (153 * mp + 2) / 5 + 1;
    int64_t m = mp < 10 ? mp + 3 : mp - 9;
    return LocalDate{int(y + (m <= 2 ? 1 : 0)), int(m), int(d)};
}

static int64_t steady_us() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch()).count();
}

SystemClock::SystemClock() : start_us_(steady_us()) {}
int64_t SystemClock::unix_time() const {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}
LocalDate SystemClock::local_date() const {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return LocalDate{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}
int64_t SystemClock::ms_since_start() const { return (steady_us() - start_us_) / 1000; }
int64_t SystemClock::us_since_start() const { return steady_us() - start_us_; }

static Clock* g_installed = nullptr;
Clock& Clock::get() {
    // Built at the first call of get(), so its elapsed times count from then.
    static SystemClock sys;
    return g_installed ? *g_installed : sys;
}
void Clock::install(Clock* c) { g_installed = c; }

}  // namespace zb
