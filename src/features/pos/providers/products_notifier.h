#pragma once

#include "core/state/notifier.h"
#include "features/pos/models/product.h"

#include <QCoroTask>
#include <QList>
#include <nlohmann/json.hpp>

class ApiSessionNotifier;
class HttpClient;
class OfflineQueue;

// The catalogue the register sells from (productsProvider), in server order.
//
// Every session change empties it and, with a session, reloads it right after. A load reads the
// first page of products with the stock balances, caches the result locally without waiting, and
// falls back to the cached rows when the server cannot be read. A load that finishes after the
// session changed drops its result; among loads of the same session the last to finish wins.
class ProductsNotifier : public StateNotifier<QList<Product>>
{
    Q_OBJECT
    Q_PROPERTY(QList<Product> products READ state NOTIFY stateChanged)
public:
    explicit ProductsNotifier(AppScope &scope);

    // Loads the catalogue; never fails outward (failures are logged and fall back to the cache).
    QCoro::Task<> loadFromBackend();
    // Starts a load without waiting for it (the settings screen's refresh control).
    Q_INVOKABLE void refresh();

    // Lowers the stock of every product with `productId` by `quantity`, within 0..9999.
    void updateStock(const QString &productId, qint64 quantity);

protected:
    void build() override;

private:
    bool isCurrent(quint64 sessionEpoch) const { return sessionEpoch == m_sessionEpoch; }
    void cacheInBackground(const QList<Product> &products);

    ApiSessionNotifier &m_session;
    HttpClient &m_client;
    OfflineQueue &m_queue;
    // Counts session changes; a load started under another value is stale.
    quint64 m_sessionEpoch = 0;
};
