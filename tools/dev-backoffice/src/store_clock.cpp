/*
 * Converts between time points, ISO texts in UTC and store-local calendar fields without
 * consulting the machine's own time zone. Local time comes from adding the zone's offset to the
 * epoch seconds and splitting the sum as if it were UTC. The daylight-saving limits behind that
 * offset are computed for the year in question from the weekday of the first of the month.
 */
#include "store_clock.h"

#include <cstdio>
#include <ctime>

namespace devbo
{
namespace
{

using Seconds = std::chrono::seconds;

// gmtime_r fills the caller's own struct, so calls share no static buffer.
std::tm utcTm(std::int64_t epoch)
{
    const std::time_t t = static_cast<std::time_t>(epoch);
    std::tm tm{};
    gmtime_r(&t, &tm);
    return tm;
}

// Takes month as 1 to 12 and reads the fields as UTC; timegm is the inverse of gmtime_r, where
// mktime would apply the machine's zone.
std::int64_t epochOf(int year, int month, int day, int hour)
{
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    return static_cast<std::int64_t>(timegm(&tm));
}

// Day of month of the n-th (1-based) Sunday, or the last one with n = 0.
int sunday(int year, int month, int n)
{
    // One day before the first of the next month is the last day of this one; December steps into
    // January of the next year.
    const int daysIn =
        utcTm(epochOf(month == 12 ? year + 1 : year, month == 12 ? 1 : month + 1, 1, 12) - 86400)
            .tm_mday;
    const int firstWeekday = utcTm(epochOf(year, month, 1, 12)).tm_wday; // 0 = Sunday
    // The outer % 7 keeps a month that starts on Sunday at day 1 instead of 8. January 2026 starts
    // on a Thursday (4), so its first Sunday is 1 + 3 = 4.
    const int firstSunday = 1 + (7 - firstWeekday) % 7;
    if (n > 0) {
        return firstSunday + 7 * (n - 1);
    }
    int last = firstSunday;
    // For October 2026 this goes 4, 11, 18, 25 and stops, as 32 is past day 31.
    while (last + 7 <= daysIn) {
        last += 7;
    }
    return last;
}

// Compares in UTC, with the start included and the end excluded, so the local hour that occurs
// twice in autumn stays unambiguous.
int offsetSeconds(const std::string &tz, std::int64_t epoch)
{
    const int year = utcTm(epoch).tm_year + 1900;
    if (tz == "America/New_York") {
        // Daylight time from the second Sunday of March, 02:00 local (07:00 UTC), to the first
        // Sunday of November, 02:00 local (06:00 UTC).
        const auto begin = epochOf(year, 3, sunday(year, 3, 2), 7);
        const auto end = epochOf(year, 11, sunday(year, 11, 1), 6);
        return epoch >= begin && epoch < end ? -4 * 3600 : -5 * 3600;
    }
    if (tz == "Europe/London") {
        const auto begin = epochOf(year, 3, sunday(year, 3, 0), 1);
        const auto end = epochOf(year, 10, sunday(year, 10, 0), 1);
        return epoch >= begin && epoch < end ? 3600 : 0;
    }
    return 0;
}

} // namespace

std::string LocalMoment::date() const
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
    return buf;
}

// 2026-07-01T02:30:00Z in New York is shifted by -4 hours to 22:30 on 30 June: weekday 2 and
// minutes 1350. tm_wday counts Sunday as 0, which becomes 7 here.
LocalMoment StoreClock::local(const std::string &timezone, std::chrono::system_clock::time_point t)
{
    const auto epoch = std::chrono::duration_cast<Seconds>(t.time_since_epoch()).count();
    const std::tm tm = utcTm(epoch + offsetSeconds(timezone, epoch));
    LocalMoment m;
    m.year = tm.tm_year + 1900;
    m.month = tm.tm_mon + 1;
    m.day = tm.tm_mday;
    m.weekday = tm.tm_wday == 0 ? 7 : tm.tm_wday;
    m.minutes = tm.tm_hour * 60 + tm.tm_min;
    return m;
}

std::string StoreClock::isoUtc(std::chrono::system_clock::time_point t)
{
    const std::tm tm = utcTm(std::chrono::duration_cast<Seconds>(t.time_since_epoch()).count());
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

// Reads the form that isoUtc writes. All seven fields must be converted, the last being the letter
// Z, so a text with a numeric offset or fractional seconds gives nullopt. Second 60 is let through
// for leap seconds, and timegm carries it into the next minute.
std::optional<std::chrono::system_clock::time_point> StoreClock::parseIsoUtc(const std::string &s)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
    char z = 0;
    if (std::sscanf(s.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &se, &z) != 7 ||
        z != 'Z' || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || se > 60) {
        return std::nullopt;
    }
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = se;
    return std::chrono::system_clock::from_time_t(timegm(&tm));
}

} // namespace devbo
