/*
 * Turns the server's JSON object into a ShiftReport and derives the discrepancy flag and revenue
 * shares from it. Missing required members stop the parse with an exception, ordinary amounts sink
 * to 0, and reconciliation amounts stay empty so that the view can leave out their rows.
 */
#include "features/reports/models/shift_report.h"

#include "core/json/json_read_error.h"
#include "core/json/json_text.h"
#include "features/orders/models/history_order.h"

#include <algorithm>
#include <cmath>
#include <limits>

using Json = nlohmann::ordered_json;

namespace
{

const QString kShiftReportWhat = QStringLiteral("A shift report");

// A required JSON number, its fraction dropped (towards zero).
int countMember(const Json &object, const char *key)
{
    const auto it = object.find(key);
    // Stricter than the amounts: a count sent as the text "12" is refused.
    if (it == object.end() || !it->is_number())
        throw JsonReadError(kShiftReportWhat + QStringLiteral(": \"") + QString::fromLatin1(key) +
                            QStringLiteral("\" must be a number"));
    // Tested before is_number_integer, which is also true for unsigned values; reading a huge one
    // as signed could make it negative. 3000000000 is held at 2147483647.
    if (it->is_number_unsigned())
        return int(std::min<Json::number_unsigned_t>(it->get<Json::number_unsigned_t>(),
                                                     std::numeric_limits<int>::max()));
    if (it->is_number_integer())
        return int(std::clamp<Json::number_integer_t>(it->get<Json::number_integer_t>(),
                                                      std::numeric_limits<int>::min(),
                                                      std::numeric_limits<int>::max()));
    // Clamped while still a double, because casting one beyond int's range is undefined. 12.9
    // gives 12, -2.7 gives -2 and 1e12 gives 2147483647.
    const double value = std::trunc(it->get<double>());
    return int(std::clamp(value, double(std::numeric_limits<int>::min()),
                          double(std::numeric_limits<int>::max())));
}

double amountMember(const Json &object, const char *key)
{
    return jsonMemberDecimal(object, key).value_or(0);
}

} // namespace

bool ShiftReport::hasDiscrepancy() const
{
    // The limit itself does not count: 0.01 is no discrepancy, -0.02 is one. An absent value gives
    // false.
    return discrepancy && std::abs(*discrepancy) > 0.01;
}

double ShiftReport::shareOf(double amount) const
{
    // Written as a negated comparison so that NaN leaves here too, along with zero and negative
    // revenue, before the division.
    if (!(totalRevenue > 0))
        return 0;
    // 30 of 120 gives 0.25; 150 of 120 is held to 1, and a negative amount to 0.
    return std::clamp(amount / totalRevenue, 0.0, 1.0);
}

ShiftReport shiftReportFromJson(const Json &object, const QDateTime &now)
{
    (void)jsonStringMember(object, "id", true, kShiftReportWhat);
    ShiftReport r;
    // Dereferenced without a test because a missing required text throws instead of coming back
    // empty.
    r.shiftId = *jsonStringMember(object, "shift_id", true, kShiftReportWhat);
    r.totalOrders = countMember(object, "total_orders");
    r.totalRefunds = countMember(object, "total_refunds");
    r.totalRevenue = amountMember(object, "total_revenue");
    r.totalRefundAmount = amountMember(object, "total_refund_amount");
    r.cashTotal = amountMember(object, "cash_total");
    r.cardTotal = amountMember(object, "card_total");
    r.qrTotal = amountMember(object, "qr_total");
    r.otherTotal = amountMember(object, "other_total");
    r.openingBalance = amountMember(object, "opening_balance");
    r.closingBalance = jsonMemberDecimal(object, "closing_balance");
    r.actualBalance = jsonMemberDecimal(object, "actual_balance");
    r.discrepancy = jsonMemberDecimal(object, "discrepancy");
    std::optional<QDateTime> generated;
    // An absent text and one that cannot be parsed both leave this empty and lead to `now`.
    if (const auto text = jsonMemberText(object, "generated_at"))
        generated = parseServerDateTime(*text);
    r.generatedAt = generated.value_or(now);
    return r;
}
