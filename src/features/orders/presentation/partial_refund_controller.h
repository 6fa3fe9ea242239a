#pragma once

#include "core/state/record_list_model.h"
#include "core/state/scoped_controller.h"
#include "features/orders/models/partial_refund_rules.h"
#include "features/pos/models/order.h"

#include <QAbstractItemModel>
#include <QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariant>

class Operation;

// The partial return of a past sale: a counter per product, the credit, and "Process Return" —
// supervisor approval, the return recorded on the server, the history fetched again and the
// credit note printed. Outcomes that arrive after the dialog was closed are dropped.
class PartialRefundController : public ScopedController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractItemModel *rows READ rows CONSTANT)
    Q_PROPERTY(QString creditText READ creditText NOTIFY countersChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    Q_PROPERTY(Operation *refunding READ refunding CONSTANT)
public:
    static constexpr const char *kNothingSelected = "Please select at least one item to refund.";
    static constexpr const char *kApprovalReason = "Authorize partial return refund";

    explicit PartialRefundController(QObject *parent = nullptr);

    // Shows the dialog for `order` (an Order value) with every counter at 0.
    Q_INVOKABLE void begin(const QVariant &order);
    void beginWith(Order order);
    // The dialog was closed without a result: outcomes still to come are dropped.
    Q_INVOKABLE void dismiss();

    Q_INVOKABLE void increase(int row);
    Q_INVOKABLE void decrease(int row);
    // "Process Return"; ignored while one runs.
    Q_INVOKABLE void submit();
    // The same, awaitable (tests).
    QCoro::Task<> submitRefund();

    QAbstractItemModel *rows() const { return m_rows; }
    QString creditText() const;
    double credit() const { return refundrules::credit(m_order, m_counters); }
    bool shown() const { return m_shown; }
    Operation *refunding() const { return m_refunding; }
    const refundrules::Counters &counters() const { return m_counters; }

Q_SIGNALS:
    void countersChanged();
    void shownChanged();
    void openRequested();
    // The return was recorded: the dialog closes with success.
    void succeeded();

private:
    void setCounters(refundrules::Counters counters);
    void setShown(bool shown);
    bool isShowing(quint64 showing) const { return m_shown && m_showing == showing; }

    Order m_order;
    refundrules::Counters m_counters;
    RecordListModel<refundrules::RefundRow, int> *m_rows;
    Operation *m_refunding;
    bool m_shown = false;
    quint64 m_showing = 0;
};
