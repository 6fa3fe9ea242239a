#include "core/offline/local_sync_server.h"
#include "core/platform/fakes/fake_clock.h"
#include "core/platform/fakes/fake_platform.h"
#include "core/state/app_scope.h"
#include "features/pos/providers/local_sync_tabs_binding.h"
#include "features/pos/providers/order_tabs_notifier.h"
#include "support/test_support.h"

#include <QTcpServer>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(LocalSyncTabsBinding, EveryTabChangeIsHandedOnAndNothingIsSent)
{
    AppScope scope;
    FakePlatform fakes = installFakePlatform(scope);
    scope.get<LocalSyncTabsBinding>();
    auto &tabs = scope.get<OrderTabsNotifier>();
    auto &server = scope.get<LocalSyncServer>();

    tabs.addItem(Product({.id = "p1", .name = "Tea", .price = 2.5, .stock = 5}));
    EXPECT_EQ(server.mutationsNotified(), 1);
    tabs.addTab();
    fakes.clock->advance(1ms);
    EXPECT_EQ(server.mutationsNotified(), 2);
    tabs.selectTab(QStringLiteral("tab-1")); // the selection alone is not a tab change
    EXPECT_EQ(server.mutationsNotified(), 2);
    tabs.setDiscountValue(10);
    EXPECT_EQ(server.mutationsNotified(), 3);

    EXPECT_EQ(server.clientCount(), 0);
    EXPECT_EQ(server.messagesSent(), 0) << "no peer, no traffic";
}
