#pragma once

#include "core/state/record_list_model.h"
#include "core/state/scoped_controller.h"
#include "features/orders/models/history_view_rules.h"
#include "features/orders/models/sync_conflict.h"
#include "features/pos/models/order.h"

#include <QAbstractItemModel>
#include <QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariant>
#include <optional>

class Operation;
class SyncConflictsNotifier;

// The details of one past sale: its texts and lines, the inventory conflict card of a sale
// waiting for review with "Acknowledge & Overwrite", and "Reprint Receipt". Messages of work
// that ends after the view has gone are dropped.
class OrderDetailsController : public ScopedController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant order READ orderValue WRITE setOrder NOTIFY orderChanged)
    Q_PROPERTY(QString idText READ idText NOTIFY orderChanged)
    Q_PROPERTY(QString dateTimeText READ dateTimeText NOTIFY orderChanged)
    Q_PROPERTY(QString orderTypeText READ orderTypeText NOTIFY orderChanged)
    Q_PROPERTY(QString customerText READ customerText NOTIFY orderChanged)
    Q_PROPERTY(QString paymentText READ paymentText NOTIFY orderChanged)
    Q_PROPERTY(QString subtotalText READ subtotalText NOTIFY orderChanged)
    Q_PROPERTY(bool discountShown READ discountShown NOTIFY orderChanged)
    Q_PROPERTY(QString discountText READ discountText NOTIFY orderChanged)
    Q_PROPERTY(QString taxText READ taxText NOTIFY orderChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY orderChanged)
    Q_PROPERTY(QAbstractItemModel *lines READ lines CONSTANT)
    Q_PROPERTY(bool conflictLoading READ conflictLoading NOTIFY conflictChanged)
    Q_PROPERTY(bool conflictShown READ conflictShown NOTIFY conflictChanged)
    Q_PROPERTY(QString conflictText READ conflictText NOTIFY conflictChanged)
    Q_PROPERTY(Operation *resolving READ resolving CONSTANT)
    Q_PROPERTY(Operation *reprinting READ reprinting CONSTANT)
public:
    static constexpr const char *kResolved =
        "Inventory sync conflict successfully acknowledged and resolved!";
    static constexpr const char *kReprinting = "Re-printing duplicate receipt...";

    explicit OrderDetailsController(QObject *parent = nullptr);

    QVariant orderValue() const;
    void setOrder(const QVariant &order);
    void setOrder(std::optional<Order> order);
    const std::optional<Order> &order() const { return m_order; }

    QString idText() const;
    QString dateTimeText() const;
    QString orderTypeText() const;
    QString customerText() const;
    QString paymentText() const;
    QString subtotalText() const;
    bool discountShown() const;
    QString discountText() const;
    QString taxText() const;
    QString totalText() const;
    QAbstractItemModel *lines() const { return m_lines; }

    bool conflictLoading() const;
    bool conflictShown() const { return m_conflict.has_value(); }
    QString conflictText() const;
    const std::optional<SyncConflict> &conflict() const { return m_conflict; }
    Operation *resolving() const { return m_resolving; }
    Operation *reprinting() const { return m_reprinting; }

    // "Acknowledge & Overwrite" on the shown conflict; ignored while one runs.
    Q_INVOKABLE void acknowledgeConflict();
    // "Reprint Receipt": the receipt again through the receipt service.
    Q_INVOKABLE void reprintReceipt();

    // The awaitable forms (tests).
    QCoro::Task<> resolveSyncConflict();
    QCoro::Task<bool> reprintNow();

Q_SIGNALS:
    void orderChanged();
    void conflictChanged();

protected:
    void onAttached(AppScope &scope) override;

private:
    // Reads the conflicts provider (fetching it on first use) for a sale waiting for review.
    void refreshConflict();

    std::optional<Order> m_order;
    std::optional<SyncConflict> m_conflict;
    SyncConflictsNotifier *m_conflicts = nullptr;
    RecordListModel<historyrules::DetailLine, int> *m_lines;
    Operation *m_resolving;
    Operation *m_reprinting;
};
