#pragma once

#include "core/state/record_list_model.h"
#include "core/state/scoped_controller.h"
#include "features/pos/models/order.h"
#include "features/receipt/models/receipt_summary_rules.h"

#include <QAbstractItemModel>
#include <QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariant>
#include <optional>

class Operation;

// The receipt summary after a sale: its texts and rows, and Print / Share of the sold order
// (any number of times) through the receipt service with the current receipt settings.
class ReceiptSummaryController : public ScopedController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title NOTIFY saleChanged)
    Q_PROPERTY(QAbstractItemModel *rows READ rows CONSTANT)
    Q_PROPERTY(QString cashierName READ cashierName NOTIFY saleChanged)
    Q_PROPERTY(Operation *printing READ printing CONSTANT)
    Q_PROPERTY(Operation *sharing READ sharing CONSTANT)
public:
    explicit ReceiptSummaryController(QObject *parent = nullptr);

    QString title() const;
    QAbstractItemModel *rows() const { return m_rows; }
    const QString &cashierName() const { return m_cashierName; }
    Operation *printing() const { return m_printing; }
    Operation *sharing() const { return m_sharing; }
    const std::optional<Order> &order() const { return m_order; }

    // The sold order (an `Order` value) and the cash tendered (a number; null or undefined for
    // card and QR). The cashier's name is looked up now.
    Q_INVOKABLE void setSale(const QVariant &order, const QVariant &cashTendered);
    void setSale(Order order, std::optional<double> cashTendered);

    // One more copy; ignored while one is being printed.
    Q_INVOKABLE void printReceipt();
    Q_INVOKABLE void shareReceipt();

    // The awaitable forms (tests): true when the service completed.
    QCoro::Task<bool> printNow();
    QCoro::Task<bool> shareNow();

Q_SIGNALS:
    void saleChanged();

private:
    RecordListModel<ReceiptSummaryRow> *m_rows;
    Operation *m_printing;
    Operation *m_sharing;
    std::optional<Order> m_order;
    QString m_cashierName = QStringLiteral("Cashier");
};
