/*
 * Drives the router and the sign-in state together against a shared in-process backoffice, first
 * without a window and then with the real QML application loaded. Sign-in, store choice, lock and
 * sign-out change the AuthNotifier; the RouterNotifier follows with a new path, and the page
 * loader shows the page for it. The tests reset the shared backoffice before they use it, since
 * what one test leaves there would reach the next. The last test puts the update dialog over the
 * sign-in page and checks which offers a user can dismiss.
 */
#include "app/router_notifier.h"
#include "core/api/http_client_config.h"
#include "core/platform/fakes/fake_platform.h"
#include "core/state/app_scope.h"
#include "core/update/desktop_update_gate.h"
#include "core/update/desktop_updater_config.h"
#include "dev_backoffice/dev_backoffice.h"
#include "features/auth/providers/auth_notifier.h"
#include "support/qml_fixture.h"
#include "support/shared_backoffice.h"
#include "support/test_support.h"

#include <QQuickItem>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace
{

constexpr const char *kPassword = "demo1234";

// Runs the login task to its end and returns its result. True does not yet mean a working page:
// the owner account still has a store choice to confirm, while the single account goes straight to
// the register.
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

    // The steps form one session, each starting where the one before it ended, so their order
    // cannot be changed freely. For example, "/nope" is expected to stay on "/settings" just
    // because the previous step opened that page.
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
        // An ASSERT inside a step's lambda leaves only the lambda. The loop goes on, so one failed
        // sign-in can also show up as wrong paths in later steps.
        step.act(scope, router);
        // The path is read with no wait in between, so the router has to follow a change before
        // the action returns.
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

    // The counters are attached after both notifiers exist and the path has settled, so they see
    // only what the failed login causes.
    SignalCounter moves(&router, &Notifier::stateChanged);
    SignalCounter authChanges(&auth, &Notifier::stateChanged);
    EXPECT_FALSE(runTask(auth.login(QStringLiteral("owner@vidivo.test"),
                                    QStringLiteral("wrong password"), {}, false)));
    // At least two changes prove that the router had something to react to; without this check,
    // zero moves could also mean that nothing happened.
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
    // Runs before a test body loads any QML, so the window's first page already comes from a reset
    // backoffice and this fixture's scope.
    RegisterWindowTest()
    {
        sharedBackoffice().reset();
        useSharedBackoffice(scope);
    }
    // Gives the item the loader shows now, or null when there is no loader or no item. Tests
    // compare these pointers: the same address before and after a change means that the page was
    // kept.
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
    // Moving between working pages changes only the shell's path. The shell item itself must stay,
    // which the pointer comparison below checks.
    QMetaObject::invokeMethod(shell, "navigate", Q_ARG(QString, QStringLiteral("/orders")));
    EXPECT_EQ(shell->property("currentPath").toString(), "/orders");
    EXPECT_EQ(page(), shell);

    // The shell's lock and sign-out requests reach the sign-in state.
    QMetaObject::invokeMethod(shell, "lockRequested");
    EXPECT_EQ(page()->objectName(), "lockPage");
    EXPECT_FALSE(auth.isAuthenticated());
    // Known stores are what separates a lock from a sign-out: with them a signed-out window goes
    // to the lock page, without them to the login page.
    EXPECT_TRUE(auth.storesKnown());

    ASSERT_TRUE(signIn(auth, "single@vidivo.test"));
    QMetaObject::invokeMethod(page(), "logoutRequested");
    // Unlike the lock above, sign-out is checked with a wait, because the request only starts it
    // and the page changes later.
    EXPECT_TRUE(waitUntil([this] { return page()->objectName() == "loginScreen"; }));
    EXPECT_FALSE(auth.storesKnown());
}

// The update dialog over the sign-in page: optional offers close by "Later" or Escape, a required
// one by nothing but an installation.
TEST_F(RegisterWindowTest, UpdateDialogOffersOptionalAndRequiredUpdates)
{
    // Provided before the window loads, so that the update code finds a configuration with the
    // shared backoffice's own release key when it first asks the scope.
    scope.provide<DesktopUpdaterConfig>(
        std::make_unique<DesktopUpdaterConfig>(DesktopUpdaterConfig::fromBuildSettings(
            QString::fromStdString(sharedBackoffice().releasePublicKey()), {}, {})));
    QQuickWindow *win = load("import Vidivo\nMyApp {}");
    ASSERT_TRUE(win);
    DesktopUpdateGate &gate = scope.get<DesktopUpdateGate>();
    // The dialog is looked up as a plain QObject rather than an item, and a dialog that is not
    // there counts as closed.
    const auto dialogVisible = [this] {
        auto *dialog = find<QObject>("updateDialog");
        return dialog && dialog->property("opened").toBool();
    };
    const auto visibleItem = [this](const char *name) {
        auto *item = find(name);
        return item && item->isVisible();
    };

    // One flag drives three checks: with later set, the button is visible, and after Escape both
    // the gate and the dialog are closed; without it, all three are reversed.
    struct Case {
        const char *decision;
        const char *title;
        bool later;
    };
    // The optional offer has to come first. The required one leaves its dialog open, and nothing
    // in this test could close it for a following case.
    const Case cases[] = {
        {"optional", "POS update available", true},
        {"required", "POS update required", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.decision);
        sharedBackoffice().setReleaseOffer(c.decision, "1.0.2");
        runTask(gate.check());
        ASSERT_TRUE(waitUntil(dialogVisible));
        EXPECT_EQ(find("updateDialogTitle")->property("text").toString(),
                  QString::fromLatin1(c.title));
        EXPECT_EQ(find("updateVersionText")->property("text").toString(),
                  "Version 1.0.2 is ready to install.");
        EXPECT_EQ(visibleItem("updateLaterButton"), c.later);
        EXPECT_EQ(find("updateInstallButton")->property("text").toString(), "Download and install");
        shoot(QStringLiteral("update_dialog_%1").arg(QString::fromLatin1(c.decision)));

        // Escape and a click outside the dialog.
        QTest::keyClick(win, Qt::Key_Escape);
        QTest::mouseClick(win, Qt::LeftButton, Qt::NoModifier, QPoint(5, win->height() - 5));
        // A fixed wait, because the required case expects nothing to happen and so has no change
        // to wait for. It also gives the optional dialog time to close.
        QTest::qWait(300);
        EXPECT_EQ(gate.dialogOpen(), !c.later);
        EXPECT_EQ(dialogVisible(), !c.later);
    }
    // A required offer stays until the installation ends the program.
    EXPECT_FALSE(gate.postpone());
}

} // namespace
