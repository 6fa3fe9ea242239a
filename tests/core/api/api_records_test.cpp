/*
 * Checks the small values that describe who is signed in and which store is in use, and the
 * notifiers that publish them. A `StoreScope` is parsed strictly from server JSON, and an
 * `ApiSession` is changed by making a copy. The notifiers are taken from an `AppScope`, start
 * empty and signal when their value really changes.
 */
#include "core/api/api_session.h"
#include "core/api/api_session_notifier.h"
#include "core/api/available_store_scopes_notifier.h"
#include "core/api/selected_store_scope_notifier.h"
#include "core/api/store_scope.h"
#include "core/state/app_scope.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using nlohmann::ordered_json;

TEST(StoreScope, ReadsTheServerShape)
{
    // The extra `status` member is ignored, so the server may send more than is read.
    const auto scope = StoreScope::fromJson(ordered_json::parse(
        R"({"id":"s1","company_id":"c1","name":"Main Street","code":"MS","status":"active"})"));
    EXPECT_EQ(scope.id, QStringLiteral("s1"));
    EXPECT_EQ(scope.companyId, QStringLiteral("c1"));
    EXPECT_EQ(scope.name, QStringLiteral("Main Street"));
}

TEST(StoreScope, RefusesMissingOrWronglyTypedMembers)
{
    // Leaves out each required member in turn, then gives wrong types, then passes values that are
    // not objects. `code` is required as a string just like the others. Numbers are not converted
    // to text.
    const char *bad[] = {
        R"({"company_id":"c","name":"n","code":"x"})",
        R"({"id":"s","name":"n","code":"x"})",
        R"({"id":"s","company_id":"c","code":"x"})",
        R"({"id":"s","company_id":"c","name":"n"})",
        R"({"id":1,"company_id":"c","name":"n","code":"x"})",
        R"({"id":"s","company_id":null,"name":"n","code":"x"})",
        R"({"id":"s","company_id":"c","name":"n","code":7})",
        R"(["s","c","n","x"])",
        R"("s")",
        "null",
    };
    for (const char *json : bad) {
        SCOPED_TRACE(json);
        EXPECT_THROW(StoreScope::fromJson(ordered_json::parse(json)), StoreScopeFormatError);
    }
}

TEST(ApiSession, CopyWithReplacesOnlyCompanyAndStore)
{
    const ApiSession signedIn(QStringLiteral("tok"), QStringLiteral("u1"), QStringLiteral("t1"));
    EXPECT_FALSE(signedIn.companyId());
    EXPECT_FALSE(signedIn.storeId());

    const ApiSession inStore = signedIn.copyWith(QStringLiteral("c1"), QStringLiteral("s1"));
    EXPECT_EQ(inStore.accessToken(), QStringLiteral("tok"));
    EXPECT_EQ(inStore.userId(), QStringLiteral("u1"));
    EXPECT_EQ(inStore.tenantId(), QStringLiteral("t1"));
    EXPECT_EQ(inStore.companyId(), QStringLiteral("c1"));
    EXPECT_EQ(inStore.storeId(), QStringLiteral("s1"));

    // `std::nullopt` clears a field and does not mean "keep the old value": the company set above
    // is gone afterwards. A caller changing the store alone must pass the company again.
    const ApiSession storeOnly = inStore.copyWith(std::nullopt, QStringLiteral("s2"));
    EXPECT_FALSE(storeOnly.companyId());
    EXPECT_EQ(storeOnly.storeId(), QStringLiteral("s2"));
    EXPECT_EQ(signedIn, inStore.copyWith(std::nullopt, std::nullopt));
}

TEST(ApiProviders, StartEmptyAndChangeOnlyOnANewValue)
{
    AppScope scope;
    auto &session = scope.get<ApiSessionNotifier>();
    auto &selected = scope.get<SelectedStoreScopeNotifier>();
    auto &available = scope.get<AvailableStoreScopesNotifier>();
    EXPECT_FALSE(session.state());
    EXPECT_FALSE(selected.state());
    EXPECT_TRUE(available.state().isEmpty());

    // Connected before the first `set`. Setting an equal session twice counts once, and clearing
    // it brings the running total to 2.
    SignalCounter sessionChanges(&session, &ApiSessionNotifier::stateChanged);
    const ApiSession s(QStringLiteral("tok"), QStringLiteral("u"), QStringLiteral("t"));
    session.set(s);
    session.set(s);
    EXPECT_EQ(sessionChanges.count(), 1);
    EXPECT_TRUE(session.hasSession());
    session.set(std::nullopt);
    EXPECT_EQ(sessionChanges.count(), 2);

    SignalCounter availableChanges(&available, &AvailableStoreScopesNotifier::stateChanged);
    const StoreScope a{QStringLiteral("s1"), QStringLiteral("c1"), QStringLiteral("One")};
    available.set({a});
    // A separately built list with equal contents is no change, so lists are compared by value.
    available.set({a});
    EXPECT_EQ(availableChanges.count(), 1);
    selected.set(a);
    EXPECT_EQ(selected.state(), a);
}
