#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// The server's end-of-shift report: revenue, counts, takings per payment method and the cash
// drawer reconciliation. Immutable.
struct ShiftReport {
    QString shiftId;
    int totalOrders = 0;
    double totalRevenue = 0;
    int totalRefunds = 0;
    double totalRefundAmount = 0;
    double cashTotal = 0;
    double cardTotal = 0;
    double qrTotal = 0;
    double otherTotal = 0;
    double openingBalance = 0;
    std::optional<double> closingBalance;
    std::optional<double> actualBalance;
    std::optional<double> discrepancy;
    QDateTime generatedAt;

    // Counted and expected cash differ by more than a cent.
    [[nodiscard]] bool hasDiscrepancy() const;
    // `amount` as a part of the revenue, held to 0..1; 0 without revenue.
    [[nodiscard]] double shareOf(double amount) const;

    friend bool operator==(const ShiftReport &, const ShiftReport &) = default;
};

Q_DECLARE_METATYPE(ShiftReport)

// Reads the report object. "id" and "shift_id" must be texts, "total_orders" and
// "total_refunds" JSON numbers (a fraction is dropped); amounts are numbers or numeric texts
// (0 otherwise); the three reconciliation amounts are none when absent or unreadable;
// "generated_at" falls back to `now`. A report that breaks the required rules throws
// JsonReadError.
[[nodiscard]] ShiftReport shiftReportFromJson(const nlohmann::ordered_json &object,
                                              const QDateTime &now);
