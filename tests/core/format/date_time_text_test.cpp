/*
 * Checks the texts made from a QDateTime by putting values in local time, in UTC and with an
 * offset of their own through the formatters. The local forms convert to the machine's zone, while
 * the stored and ISO forms keep the zone of the value.
 */
#include "core/format/date_time_text.h"

#include <QTimeZone>
#include <gtest/gtest.h>

// The tests run with TZ=UTC.
TEST(DateTimeText, LocalTextsConvertToLocalTime)
{
    // The 321 ms appear in none of the local texts, and the two shorter forms drop the seconds as
    // well.
    const QDateTime local(QDate(2025, 3, 7), QTime(9, 5, 4, 321));
    EXPECT_EQ(localDateTimeText(local), QStringLiteral("2025-03-07 09:05:04"));
    EXPECT_EQ(localDateTimeMinutesText(local), QStringLiteral("2025-03-07 09:05"));
    EXPECT_EQ(localDayMonthYearText(local), QStringLiteral("07 Mar 2025, 09:05"));

    // A value from a server with its own offset is shown in local time.
    const QDateTime offset(QDate(2025, 12, 31), QTime(23, 30, 0), QTimeZone(2 * 3600));
    // 23:30 at +02:00 is 21:30 in UTC.
    EXPECT_EQ(localDateTimeText(offset), QStringLiteral("2025-12-31 21:30:00"));
    EXPECT_EQ(localDayMonthYearText(offset), QStringLiteral("31 Dec 2025, 21:30"));
    // ... while the stored forms keep it.
    EXPECT_EQ(storedClockTimeText(offset), QStringLiteral("23:30"));
    EXPECT_EQ(isoDateTimeText(offset), QStringLiteral("2025-12-31T23:30:00.000+02:00"));
}

TEST(DateTimeText, IsoFormKeepsTheZoneItCameWith)
{
    // A local value gets no zone suffix, a UTC value gets "Z".
    EXPECT_EQ(isoDateTimeText(QDateTime(QDate(2026, 1, 15), QTime(10, 0, 0))),
              QStringLiteral("2026-01-15T10:00:00.000"));
    EXPECT_EQ(isoDateTimeText(QDateTime(QDate(2026, 1, 15), QTime(10, 0, 0), Qt::UTC)),
              QStringLiteral("2026-01-15T10:00:00.000Z"));
    EXPECT_EQ(isoDateTimeText(QDateTime(QDate(2026, 1, 15), QTime(10, 0, 0))).left(19),
              QStringLiteral("2026-01-15T10:00:00"));
}

TEST(DateTimeText, InvalidGivesEmpty)
{
    // A default-constructed QDateTime is invalid.
    EXPECT_TRUE(localDateTimeText(QDateTime()).isEmpty());
    EXPECT_TRUE(storedClockTimeText(QDateTime()).isEmpty());
}
