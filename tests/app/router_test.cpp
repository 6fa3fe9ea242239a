#include "app/router_notifier.h"
#include "core/api/http_client_config.h"
#include "core/platform/fakes/fake_platform.h"
#include "core/state/app_scope.h"
#include "dev_backoffice/dev_backoffice.h"
#include "features/auth/providers/auth_notifier.h"
#include "support/qml_fixture.h"
#include "support/shared_backoffice.h"
#include "support/test_support.h"

#include <QQuickItem>
#include <functional>
#include <gtest/gtest.h>

namespace
{

constexpr const char *kPassword = "demo1234";

bool signIn(AuthNotifier &auth, const char *email)
{
    return runTask(
        auth.login(QString::fromLatin1(email), QString::fromLatin1(kPassword), {}, false));
}

// One step of an operator's session and where the window must be after it.
struct Step {
    const char *what;
    std::function<void(AppScope &, RouterNotifier &)> act;
    const char *expected;
};

TEST(Router, FollowsTheSignInStateThroughASession)
{
    sharedBackoffice().reset();
    AppScope scope;
    [[maybe_unused]] FakePlatform fakes = installFakePlatform(scope);
    useSharedBackoffice(scope);
    RouterNotifier &router = scope.get<RouterNotifier>();
    AuthNotifier &auth = scope.get<AuthNotifier>();

    const Step steps[] = {
        {"start", [](AppScope &, RouterNotifier &) {}, "/login"},
        {"working pages need a sign-in",
         [](AppScope &, RouterNotifier &r) { r.navigate(QStringLiteral("/settings")); }, "/login"},
        {"several stores: the choice is pending",
         [&](AppScope &, RouterNotifier &) { ASSERT_TRUE(signIn(auth, "owner@vidivo.test")); },
         "/login"},
        {"every path leads to the login page while the choice is pending",
         [](AppScope &, RouterNotifier &r) { r.navigate(QStringLiteral("/orders")); }, "/login"},
        {"store chosen",
         [&](AppScope &, RouterNotifier &) { ASSERT_TRUE(runTask(auth.confirmStoreSelection())); },
         "/register"},
        {"signed in: the login page is not shown",
         [](AppScope &, RouterNotifier &r) { r.navigate(QStringLiteral("/login")); }, "/register"},
        {"signed in: working pages open",
         [](AppScope &, RouterNotifier &r) { r.navigate(QStringLiteral("/settings")); },
         "/settings"},
        {"no such page", [](AppScope &, RouterNotifier &r) { r.navigate(QStringLiteral("/nope")); },
         "/settings"},
        {"an authentication change on /settings goes back to the register",
         [&](AppScope &, RouterNotifier &) { ASSERT_TRUE(signIn(auth, "single@vidivo.test")); },
         "/register"},
        {"lock", [&](AppScope &, RouterNotifier &) { auth.lockRegister(); }, "/lock"},
        {"locked: no working page",
         [](AppScope &, RouterNotifier &r) { r.navigate(QStringLiteral("/register")); }, "/lock"},
        {"locked: no login page either",
         [](AppScope &, RouterNotifier &r) { r.navigate(QStringLiteral("/login")); }, "/lock"},
        {"sign-out", [&](AppScope &, RouterNotifier &) { runTask(auth.logout()); }, "/login"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.act(scope, router);
        EXPECT_EQ(router.currentPath(), QString::fromLatin1(step.expected));
    }
}

TEST(Router, ALoadingOrErrorChangeOnTheLoginPageLeavesItInPlace)
{
    sharedBackoffice().reset();
    AppScope scope;
    [[maybe_unused]] FakePlatform fakes = installFakePlatform(scope);
    useSharedBackoffice(scope);
    RouterNotifier &router = scope.get<RouterNotifier>();
    AuthNotifier &auth = scope.get<AuthNotifier>();
    ASSERT_EQ(router.currentPath(), "/login");

    SignalCounter moves(&router, &Notifier::stateChanged);
    SignalCounter authChanges(&auth, &Notifier::stateChanged);
    EXPECT_FALSE(runTask(auth.login(QStringLiteral("owner@vidivo.test"),
                                    QStringLiteral("wrong password"), {}, false)));
    EXPECT_GE(authChanges.count(), 2); // loading, then the error
    EXPECT_TRUE(auth.hasError());
    EXPECT_EQ(moves.count(), 0);
    EXPECT_EQ(router.currentPath(), "/login");
}

// The register window on top of the router: the page shown follows the path, and a page the
// guard keeps is not rebuilt.
class RegisterWindowTest : public QmlFixture
{
protected:
    RegisterWindowTest()
    {
        sharedBackoffice().reset();
        useSharedBackoffice(scope);
    }
    QQuickItem *page() const
    {
        auto *loader = find("pageLoader");
        return loader ? loader->property("item").value<QQuickItem *>() : nullptr;
    }
};

TEST_F(RegisterWindowTest, ShowsTheRoutersPageAndKeepsTheOneStillShown)
{
    ASSERT_TRUE(load("import Vidivo\nMyApp {}"));
    AuthNotifier &auth = scope.get<AuthNotifier>();
    QQuickItem *login = page();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->objectName(), "loginScreen");

    EXPECT_FALSE(
        runTask(auth.login(QStringLiteral("owner@vidivo.test"), QStringLiteral("bad"), {}, false)));
    EXPECT_TRUE(auth.hasError());
    EXPECT_EQ(page(), login) << "the login page was rebuilt by an error change";

    ASSERT_TRUE(signIn(auth, "single@vidivo.test"));
    QQuickItem *shell = page();
    ASSERT_TRUE(shell);
    EXPECT_EQ(shell->objectName(), "registerShell");
    EXPECT_EQ(shell->property("currentPath").toString(), "/register");
    QMetaObject::invokeMethod(shell, "navigate", Q_ARG(QString, QStringLiteral("/orders")));
    EXPECT_EQ(shell->property("currentPath").toString(), "/orders");
    EXPECT_EQ(page(), shell);

    // The shell's lock and sign-out requests reach the sign-in state.
    QMetaObject::invokeMethod(shell, "lockRequested");
    EXPECT_EQ(page()->objectName(), "lockPage");
    EXPECT_FALSE(auth.isAuthenticated());
    EXPECT_TRUE(auth.storesKnown());

    ASSERT_TRUE(signIn(auth, "single@vidivo.test"));
    QMetaObject::invokeMethod(page(), "logoutRequested");
    EXPECT_TRUE(waitUntil([this] { return page()->objectName() == "loginScreen"; }));
    EXPECT_FALSE(auth.storesKnown());
}

} // namespace
