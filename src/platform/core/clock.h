#pragma once
#include <cstdint>
#include <string>

namespace zb {

struct LocalDate {
    int year = 1970, month = 1, day = 1;
    // "YYYY-MM-DD", the form dates are stored in.
    std::string str() const;
    // Parses "YYYY-MM-DD"; false (and *out untouched) for anything else or an impossible date.
    static bool parse(const std::string& s, LocalDate* out);
    // Days since 1970-01-01 in the proleptic Gregorian calendar: calendar-day arithmetic that a
    // 23- or 25-hour day can't disturb.
    int64_t day_number() const;
    static LocalDate from_day_number(int64_t n);
    bool operator==(const LocalDate&) const = default;
};

// Every reading of time goes through a Clock so that daily rewards, timers and streaks are
// testable. The system clock is the default; tests install a FakeClock.
class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t unix_time() const = 0;      // seconds since the epoch
    virtual LocalDate local_date() const = 0;   // today in the device's time zone
    virtual int64_t ms_since_start() const = 0;
    virtual int64_t us_since_start() const = 0;

    static Clock& get();
    // Installs a clock for the process (nullptr restores the system clock). The caller keeps it alive.
    static void install(Clock* c);
};

class SystemClock final : public Clock {
public:
    SystemClock();
    int64_t unix_time() const override;
    LocalDate local_date() const override;
    int64_t ms_since_start() const override;
    int64_t us_since_start() const override;
private:
    int64_t start_us_;
};

class FakeClock final : public Clock {
public:
    int64_t unix = 1'700'000'000;
    LocalDate date{2024, 1, 1};
    int64_t us = 0;
    int64_t unix_time() const override { return unix; }
    LocalDate local_date() const override { return date; }
    int64_t ms_since_start() const override { return us / 1000; }
    int64_t us_since_start() const override { return us; }
    void advance_days(int64_t n) { date = LocalDate::from_day_number(date.day_number() + n); unix += n * 86400; }
};

}  // namespace zb
