#pragma once

#include "features/pos/models/shift_state.h"

#include <QString>
#include <QStringView>
#include <optional>

// Texts and input rules of the settings screen's shift card and report row.
namespace shifttexts
{

// "Shift Active (ID: 1a2b3c4d)" or "Shift Closed".
[[nodiscard]] QString cardTitle(const ShiftState &state);
// The float and opening time of the open shift, or the invitation to open one.
[[nodiscard]] QString cardSubtitle(const ShiftState &state);
// An amount field's prefill: the amount as a plain decimal number ("100.0", "12.5").
[[nodiscard]] QString amountPrefill(double amount);
// A typed amount: surrounding blanks ignored, anything unreadable is 0.
[[nodiscard]] double parseAmount(QStringView typed);
// The "Last Shift Report" row's subtitle for the shift closed last, if any.
[[nodiscard]] QString reportRowSubtitle(const std::optional<QString> &lastClosedShiftId);

inline const QString kNoClosedShift = QStringLiteral("No closed shift found. Close a shift first.");
inline const QString kOpenedNotice = QStringLiteral("Cash register drawer shift opened!");
inline const QString kClosedNotice = QStringLiteral("Cash register drawer shift closed!");
inline const QString kOpeningPrefill = QStringLiteral("100.00");

} // namespace shifttexts
