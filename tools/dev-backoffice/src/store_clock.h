#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace devbo
{

using Clock = std::function<std::chrono::system_clock::time_point()>;

// A wall-clock moment in a store's time zone.
struct LocalMoment {
    int year = 1970;
    int month = 1;
    int day = 1;
    int weekday = 4;          // 1 = Monday ... 7 = Sunday
    int minutes = 0;          // since local midnight
    std::string date() const; // "YYYY-MM-DD"
};

// Store-local time for the few zones the seed uses, and ISO-8601 texts in UTC.
class StoreClock
{
public:
    // America/New_York and Europe/London with their daylight-saving rules; anything else is UTC.
    static LocalMoment local(const std::string &timezone, std::chrono::system_clock::time_point t);
    static std::string isoUtc(std::chrono::system_clock::time_point t); // 2026-01-15T09:05:07Z
    static std::optional<std::chrono::system_clock::time_point> parseIsoUtc(const std::string &s);
};

} // namespace devbo
