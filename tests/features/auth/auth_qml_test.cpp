/*
 * Loads a small QML window bound to the Auth singleton and checks that it starts signed out, then
 * calls it from QML to show that the singleton is the notifier held by the fixture's scope.
 */
#include "core/api/http_client_config.h"
#include "features/auth/providers/auth_notifier.h"
#include "support/qml_fixture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace
{

class AuthQmlTest : public QmlFixture
{
protected:
    AuthQmlTest()
    {
        // Put into the scope by the constructor, before a test loads any QML. The loopback address
        // keeps a stray request on this machine.
        scope.provide<HttpClientConfig>(std::make_unique<HttpClientConfig>(
            HttpClientConfig{QStringLiteral("https://127.0.0.2:1"), {}}));
    }
};

TEST_F(AuthQmlTest, TheSingletonIsTheScopesNotifier)
{
    QQuickWindow *w = load(R"(
        import QtQuick
        import Vidivo
        Window {
            property bool loading: Auth.isLoading
            property bool signedIn: Auth.isAuthenticated
            property bool known: Auth.storesKnown
            property string message: Auth.errorMessage
            property int storeCount: Auth.storeNames.length
            function lock() { Auth.lockRegister() }
        }
    )");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->property("loading"), false);
    EXPECT_EQ(w->property("signedIn"), false);
    EXPECT_EQ(w->property("storeCount"), 0);
    EXPECT_EQ(w->property("message"), QString());

    AuthNotifier &auth = scope.get<AuthNotifier>();
    // Counted on the scope's object while the call goes through QML; with two separate notifiers
    // the count would stay 0.
    SignalCounter ended(&auth, &AuthNotifier::sessionEnded);
    QMetaObject::invokeMethod(w, "lock");
    EXPECT_EQ(ended.count(), 1);
}

} // namespace
