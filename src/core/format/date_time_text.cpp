/*
 * Writes dates and times by joining zero-padded numbers and fixed month names. The local texts
 * convert the whole date-time first and take its parts afterwards, because the shift can move the
 * day, month or year as well as the hour. An invalid date-time gives an empty string.
 */
#include "core/format/date_time_text.h"

#include <array>

namespace
{

// Width is a minimum: 7 at width 2 becomes "07", while 12345 at width 4 stays whole.
void appendPadded(QString &out, int value, int width)
{
    const QString digits = QString::number(value);
    for (qsizetype i = digits.size(); i < width; ++i)
        out += QLatin1Char('0');
    out += digits;
}

// Takes the date and time as they stand, so the caller must have converted the value already.
QString dateAndMinutes(const QDateTime &local)
{
    const QDate date = local.date();
    const QTime time = local.time();
    QString out;
    // 19 is the length with seconds, leaving room for the ":ss" that localDateTimeText() appends.
    out.reserve(19);
    appendPadded(out, date.year(), 4);
    out += QLatin1Char('-');
    appendPadded(out, date.month(), 2);
    out += QLatin1Char('-');
    appendPadded(out, date.day(), 2);
    out += QLatin1Char(' ');
    appendPadded(out, time.hour(), 2);
    out += QLatin1Char(':');
    appendPadded(out, time.minute(), 2);
    return out;
}

} // namespace

QString localDateTimeText(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return {};
    // In a zone two hours ahead, 23:30 UTC on 31 December becomes 01:30 on 1 January, so the year
    // too must come from the converted value.
    const QDateTime local = dateTime.toLocalTime();
    QString out = dateAndMinutes(local);
    out += QLatin1Char(':');
    appendPadded(out, local.time().second(), 2);
    return out;
}

QString localDateTimeMinutesText(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return {};
    return dateAndMinutes(dateTime.toLocalTime());
}

QString localDayMonthYearText(const QDateTime &dateTime)
{
    static constexpr std::array<const char *, 12> months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (!dateTime.isValid())
        return {};
    const QDateTime local = dateTime.toLocalTime();
    QString out;
    appendPadded(out, local.date().day(), 2);
    out += QLatin1Char(' ');
    // month() is 1 to 12 for a valid date, giving index 0 to 11; the validity check above must
    // stay ahead of this.
    out += QLatin1String(months[size_t(local.date().month() - 1)]);
    out += QLatin1Char(' ');
    appendPadded(out, local.date().year(), 4);
    out += QLatin1String(", ");
    appendPadded(out, local.time().hour(), 2);
    out += QLatin1Char(':');
    appendPadded(out, local.time().minute(), 2);
    return out;
}

// Has no toLocalTime() step: 10:05 stored with offset +02:00 shows as "10:05" in whatever zone the
// machine is.
QString storedClockTimeText(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return {};
    QString out;
    appendPadded(out, dateTime.time().hour(), 2);
    out += QLatin1Char(':');
    appendPadded(out, dateTime.time().minute(), 2);
    return out;
}

QString isoDateTimeText(const QDateTime &dateTime)
{
    // Needs no validity check, as Qt returns an empty string for an invalid value.
    return dateTime.toString(Qt::ISODateWithMs);
}
