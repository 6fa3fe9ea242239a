/*
 * Checks that changes to the order tabs reach the sync server and go out to attached peers as
 * messages. The binding is fetched from the scope first, then tabs are changed through the
 * notifier while the server's counters are read. The counters separate three stages, a change
 * notified, a payload built and a message sent, so the tests can show that work stops early when
 * nobody listens. The second test uses a real local web socket pair to see the text that arrives.
 */
#include "core/offline/local_sync_server.h"
#include "core/platform/fakes/fake_clock.h"
#include "core/platform/fakes/fake_platform.h"
#include "core/state/app_scope.h"
#include "features/pos/providers/local_sync_tabs_binding.h"
#include "features/pos/providers/order_tabs_notifier.h"
#include "support/test_support.h"

#include <QWebSocket>
#include <QWebSocketServer>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace
{

// Starts from an explicit array so that no tabs would give [] and not null.
nlohmann::ordered_json tabsJson(const QList<OrderTab> &tabs)
{
    auto out = nlohmann::ordered_json::array();
    for (const OrderTab &tab : tabs)
        out.push_back(tab.toJson());
    return out;
}

} // namespace

TEST(LocalSyncTabsBinding, EveryTabChangeIsHandedOnAndNothingIsBuiltWithoutPeers)
{
    AppScope scope;
    FakePlatform fakes = installFakePlatform(scope);
    // Fetched only for its effect, before the first change, since nothing else here links the tabs
    // to the server.
    scope.get<LocalSyncTabsBinding>();
    auto &tabs = scope.get<OrderTabsNotifier>();
    auto &server = scope.get<LocalSyncServer>();

    // Each product has its own id, so each add makes a new line; repeating one id would stop
    // changing the tab at stock 5.
    for (int i = 0; i < 200; ++i)
        tabs.addItem(Product({.id = QString::number(i), .name = "Tea", .price = 2.5, .stock = 5}));
    EXPECT_EQ(server.mutationsNotified(), 200);
    tabs.addTab();
    fakes.clock->advance(1ms);
    EXPECT_EQ(server.mutationsNotified(), 201);
    tabs.selectTab(QStringLiteral("tab-1")); // the selection alone is not a tab change
    EXPECT_EQ(server.mutationsNotified(), 201);
    tabs.setDiscountValue(10);
    EXPECT_EQ(server.mutationsNotified(), 202);

    EXPECT_EQ(server.clientCount(), 0);
    EXPECT_EQ(server.payloadsBuilt(), 0) << "no peer, no message built";
    EXPECT_EQ(server.messagesSent(), 0) << "no peer, no traffic";
}

TEST(LocalSyncTabsBinding, APeerGetsTheTabsOfEachChange)
{
    AppScope scope;
    installFakePlatform(scope);
    scope.get<LocalSyncTabsBinding>();
    auto &tabs = scope.get<OrderTabsNotifier>();
    auto &server = scope.get<LocalSyncServer>();

    QWebSocketServer listener(QStringLiteral("test"), QWebSocketServer::NonSecureMode);
    // Port 0 lets the system pick a free port, which the client then reads from serverPort.
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    QWebSocket peer;
    QStringList received;
    QObject::connect(&peer, &QWebSocket::textMessageReceived,
                     [&received](const QString &text) { received.append(text); });
    peer.open(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(listener.serverPort())));
    ASSERT_TRUE(waitUntil([&listener] { return listener.hasPendingConnections(); }));
    QWebSocket *accepted = listener.nextPendingConnection();
    // The server side can have its socket before the client has finished the handshake, so both
    // ends are awaited.
    ASSERT_TRUE(waitUntil([&peer] { return peer.state() == QAbstractSocket::ConnectedState; }));
    server.attachPeer(accepted);

    tabs.addItem(Product({.id = "p1", .name = "Tea", .price = 2.5, .stock = 5}));
    ASSERT_TRUE(waitUntil([&received] { return received.size() == 1; }));
    EXPECT_EQ(received.first(), LocalSyncServer::mutationMessage(tabsJson(tabs.tabs())));
    EXPECT_EQ(server.payloadsBuilt(), 1);
    EXPECT_EQ(server.messagesSent(), 1);

    tabs.selectTab(QStringLiteral("tab-1"));
    EXPECT_EQ(server.payloadsBuilt(), 1) << "a selection change sends nothing";

    delete accepted; // a peer that went away is skipped
    tabs.addItem(Product({.id = "p2", .name = "Cake", .price = 4, .stock = 5}));
    EXPECT_EQ(server.messagesSent(), 1);
}
