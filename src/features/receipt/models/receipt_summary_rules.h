#pragma once

#include "core/api/api_session.h"
#include "features/auth/models/member.h"
#include "features/pos/models/order.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <optional>

// One label/value line of the receipt summary.
struct ReceiptSummaryRow {
    Q_GADGET
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString value MEMBER value)
    // The paid total: large, in the primary colour.
    Q_PROPERTY(bool emphasised MEMBER emphasised)
public:
    QString label;
    QString value;
    bool emphasised = false;

    friend bool operator==(const ReceiptSummaryRow &, const ReceiptSummaryRow &) = default;
};

Q_DECLARE_METATYPE(ReceiptSummaryRow)

namespace receiptsummary
{

// "Receipt #" + the order id.
[[nodiscard]] QString receiptTitle(const Order &order);

// The summary's rows: order type, customer (only with one), payment method, subtotal, discount
// (only above 0), tax, paid total, and for a cash sale (`cashTendered` given) the cash tendered
// and the change.
[[nodiscard]] QList<ReceiptSummaryRow> rows(const Order &order, std::optional<double> cashTendered);

// The name printed as cashier: the member with the session's user id, by name, else e-mail,
// else "Cashier" (also without a session or a matching member). A blank text counts as absent.
[[nodiscard]] QString cashierName(const QList<Member> &members,
                                  const std::optional<ApiSession> &session);

} // namespace receiptsummary
