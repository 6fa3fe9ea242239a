/*
 * Builds the shift card and report row texts from the shift state, and converts amounts between
 * numbers and the dialogs' text fields. The functions are stateless.
 */
#include "features/reports/models/shift_texts.h"

#include "core/format/date_time_text.h"
#include "core/format/decimal_text.h"
#include "core/format/money_text.h"

namespace shifttexts
{

QString cardTitle(const ShiftState &state)
{
    // The branches below read through activeShift, so the closed case has to leave first.
    if (!state.activeShift)
        return QStringLiteral("Shift Closed");
    return QStringLiteral("Shift Active (ID: ") + state.activeShift->id().left(8) +
           QLatin1Char(')');
}

QString cardSubtitle(const ShiftState &state)
{
    if (!state.activeShift)
        return QStringLiteral("Open register shift drawer to start accepting orders.");
    return QStringLiteral("Opened Float: ") + moneyText(state.activeShift->openingBalance()) +
           QStringLiteral(" • Started: ") + localDateTimeMinutesText(state.activeShift->openedAt());
}

QString amountPrefill(double amount)
{
    // Unlike moneyText in the subtitle, this fills an editable field whose content comes back
    // through parseAmount.
    return shortestDecimalText(amount);
}

double parseAmount(QStringView typed)
{
    // Callers cannot tell unreadable input from a typed 0: "abc" and "0" give the same result.
    return parseDecimal(typed).value_or(0);
}

QString reportRowSubtitle(const std::optional<QString> &lastClosedShiftId)
{
    if (!lastClosedShiftId)
        return kNoClosedShift;
    return QStringLiteral("Shift ID: ") + lastClosedShiftId->left(8) +
           QStringLiteral("... — tap to view end-of-day summary");
}

} // namespace shifttexts
