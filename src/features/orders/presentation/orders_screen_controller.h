#pragma once

#include "core/state/scoped_controller.h"
#include "features/pos/models/order.h"

#include <QAbstractItemModel>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariant>
#include <optional>

class OrderCardsModel;

// The transactions history: the cards of the order history, which order is selected (none
// chosen: the first), and the offline banner with its "Sync now".
class OrdersScreenController : public ScopedController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractItemModel *orders READ orders CONSTANT)
    Q_PROPERTY(bool empty READ empty NOTIFY ordersChanged)
    Q_PROPERTY(QString selectedId READ selectedId NOTIFY selectionChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectionChanged)
    Q_PROPERTY(QVariant selectedOrder READ selectedOrder NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedTitle READ selectedTitle NOTIFY selectionChanged)
    Q_PROPERTY(bool bannerShown READ bannerShown NOTIFY pendingChanged)
    Q_PROPERTY(QString bannerText READ bannerText NOTIFY pendingChanged)
public:
    explicit OrdersScreenController(QObject *parent = nullptr);

    QAbstractItemModel *orders() const;
    bool empty() const { return m_orders.isEmpty(); }
    // The shown order: the chosen one while it is in the list, else the first; none when empty.
    std::optional<Order> shownOrder() const;
    QString selectedId() const;
    // The row of the shown order; -1 when the list is empty.
    int selectedIndex() const;
    QVariant selectedOrder() const;
    QString selectedTitle() const;
    bool bannerShown() const;
    QString bannerText() const;

    Q_INVOKABLE bool isSplit(double bodyWidth) const;
    // The list's width in the split layout (5 of 11 parts; the details take the rest).
    Q_INVOKABLE double listWidth(double bodyWidth) const;
    // Selects the order with the receipt id `id`, or the one in row `row`.
    Q_INVOKABLE void select(const QString &id);
    Q_INVOKABLE void selectRow(int row);
    // Back to no choice (the first order is shown).
    Q_INVOKABLE void clearSelection();
    // Starts an upload of the offline queue without waiting.
    Q_INVOKABLE void syncNow();

Q_SIGNALS:
    void ordersChanged();
    void selectionChanged();
    void pendingChanged();

protected:
    void onAttached(AppScope &scope) override;

private:
    void refreshOrders();
    std::optional<int> pendingCount() const;

    OrderCardsModel *m_cards;
    QList<Order> m_orders;
    std::optional<QString> m_chosenId;
};
