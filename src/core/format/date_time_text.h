#pragma once

#include <QDateTime>
#include <QString>

// Date-time texts used on screens and receipts. "Local" texts convert to the local time zone
// first; the others show the value as it is stored. Digits and month names never depend on the
// user's locale.

// "2026-01-15 10:00:00" in local time (19 characters).
[[nodiscard]] QString localDateTimeText(const QDateTime &dateTime);

// "2026-01-15 10:00" in local time (16 characters).
[[nodiscard]] QString localDateTimeMinutesText(const QDateTime &dateTime);

// "15 Jan 2026, 10:00" in local time.
[[nodiscard]] QString localDayMonthYearText(const QDateTime &dateTime);

// "10:05" as stored, without conversion.
[[nodiscard]] QString storedClockTimeText(const QDateTime &dateTime);

// ISO 8601 with milliseconds, as stored: "2026-01-15T10:00:00.000", with "Z" or "+02:00" when the
// value carries a zone other than local time.
[[nodiscard]] QString isoDateTimeText(const QDateTime &dateTime);
