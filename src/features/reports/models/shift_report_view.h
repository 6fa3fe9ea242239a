#pragma once

#include "features/reports/models/shift_report.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>

// One payment method's row of the report: name, icon, amount, share as text and as a bar.
struct PaymentShareRow {
    Q_GADGET
    Q_PROPERTY(QString method MEMBER method)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString glyph MEMBER glyph)
    Q_PROPERTY(QString amountText MEMBER amountText)
    Q_PROPERTY(QString shareText MEMBER shareText)
    Q_PROPERTY(double share MEMBER share)
    Q_PROPERTY(bool active MEMBER active)
public:
    QString method; // "cash", "card", "qr", "other": picks the colour
    QString label;
    QString glyph;
    QString amountText;
    QString shareText;
    double share = 0;    // 0..1
    bool active = false; // the amount is above 0
    friend bool operator==(const PaymentShareRow &, const PaymentShareRow &) = default;
};

// One row of the cash drawer reconciliation.
struct ReconciliationRow {
    Q_GADGET
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(bool discrepancyRow MEMBER discrepancyRow)
    Q_PROPERTY(bool discrepant MEMBER discrepant)
public:
    QString label;
    QString value;
    bool discrepancyRow = false; // drawn bold, green or red
    bool discrepant = false;     // red: beyond a cent
    friend bool operator==(const ReconciliationRow &, const ReconciliationRow &) = default;
};

// What the report screen draws for one report, every text composed.
struct ShiftReportView {
    enum class Footer { None, Balanced, Discrepant };

    QString shiftIdLine;
    QString generatedText;
    QString revenueText;
    QString ordersText;
    QString refundsText;
    bool hasRefunds = false;
    QList<PaymentShareRow> payments;
    QList<ReconciliationRow> reconciliation;
    Footer footer = Footer::None;
    QString footerText;
    QString refundOrdersText;
    QString refundAmountText;

    friend bool operator==(const ShiftReportView &, const ShiftReportView &) = default;
};

namespace shiftreport
{

// "Shift ID: " and the id cut to 8 characters, always followed by "...".
[[nodiscard]] QString shiftIdLine(const QString &shiftId);
// A share of 0..1 as a whole percentage: "37%".
[[nodiscard]] QString shareText(double share);
// The discrepancy with its sign: "+$0.00", "-$12.50".
[[nodiscard]] QString discrepancyText(double amount);
[[nodiscard]] ShiftReportView view(const ShiftReport &report);

} // namespace shiftreport
