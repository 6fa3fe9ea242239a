/*
 * Checks start-up from its parts up to whole running programs. The first tests cover the URL
 * check, the choice of role, the font loader and the window placement on their own; the StartRole
 * tests then call startRole and look at the window and the services in its scope. A refused URL
 * leaves start-up as a StateError before a window exists. Some services must be there when
 * startRole returns, while others come once the event loop runs, and those are waited for. The
 * last test checks how QML reaches C++ objects through a scope attached to its engine.
 */
#include "app/app_fonts.h"
#include "app/app_role.h"
#include "app/startup.h"
#include "core/api/http_client.h"
#include "core/api/tls_network_access_factory.h"
#include "core/offline/local_sync_manager.h"
#include "core/offline/offline_sync_service.h"
#include "core/platform/fakes/fake_platform.h"
#include "core/platform/fakes/fake_window_control.h"
#include "core/state/app_scope.h"
#include "core/state/state_error.h"
#include "features/customer_display/providers/customer_display_server.h"
#include "features/customer_display/providers/customer_display_sync_binding.h"
#include "support/test_support.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QIcon>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QRawFont>
#include <QScreen>
#include <QTcpServer>
#include <gtest/gtest.h>

namespace
{
const QString kAbsolute = QStringLiteral("VUVEROR_BASE_URL must be an absolute URL.");
const QString kHttps = QStringLiteral("Production POS builds require an HTTPS VUVEROR_BASE_URL.");
const QString kLoopback =
    QStringLiteral("Production POS builds cannot use a loopback VUVEROR_BASE_URL.");

// Turns the outcome into a value the table can compare: the refusal's message, or an empty string
// when the URL is accepted. Only StateError is caught, so another kind of exception fails the
// test.
QString refusal(const QString &url)
{
    try {
        validateDesktopConfiguration(url);
        return {};
    } catch (const StateError &e) {
        return e.message();
    }
}
} // namespace

// Tests never take the display feed's fixed port: another test may be running a register.
const CustomerDisplayServerConfig kAnyDisplayPort{.port = 0};

TEST(ValidateDesktopConfiguration, AcceptsOrRefusesEachKindOfUrl)
{
    struct Case {
        const char *url;
        QString expected; // empty: accepted
    };
    const Case cases[] = {
        {"https://api.vuveror.com", {}},
        {"https://api.vuveror.com:8443/base/path?x=1", {}},
        {"https://127.0.0.2:8443", {}},
        {"https://10.0.0.5", {}},
        {"http://pos.example.com", kHttps},
        {"ftp://pos.example.com", kHttps},
        {"https://localhost", kLoopback},
        {"https://localhost:8443", kLoopback},
        {"https://127.0.0.1", kLoopback},
        {"https://[::1]:8443", kLoopback},
        {"pos.example.com", kAbsolute},
        {"", kAbsolute},
        {"https://", kAbsolute},
        {"/api/v1", kAbsolute},
        {"https://exa mple.com", kAbsolute},
    };
    for (const Case &c : cases)
        EXPECT_EQ(refusal(QString::fromUtf8(c.url)), c.expected) << c.url;
}

TEST(AppRole, OnlyTheExactArgumentSelectsTheDisplay)
{
    struct Case {
        QStringList args;
        AppRole role;
    };
    // The argument is compared as a whole and with its case, at any position after the program
    // name. A near miss starts a register instead of reporting an error.
    const Case cases[] = {
        {{"vidivo-pos"}, AppRole::Register},
        {{"vidivo-pos", "--customer-display"}, AppRole::CustomerDisplay},
        {{"vidivo-pos", "--verbose", "x", "--customer-display"}, AppRole::CustomerDisplay},
        {{"vidivo-pos", "--Customer-Display"}, AppRole::Register},
        {{"vidivo-pos", "--customer-display=1"}, AppRole::Register},
        {{"vidivo-pos", "customer-display"}, AppRole::Register},
    };
    for (const Case &c : cases)
        EXPECT_EQ(appRoleFromArguments(c.args), c.role) << c.args.join(' ').toStdString();
}

// The fonts are registered on a worker thread while start-up goes on; wait() is the point after
// which text may be laid out.
TEST(AppFontLoader, EveryEmbeddedFontIsRegisteredWhenWaitReturns)
{
    AppFontLoader loader;
    EXPECT_TRUE(loader.wait());
    EXPECT_TRUE(loader.wait()); // a second wait answers the same

    EXPECT_TRUE(
        QFontDatabase::styles(QStringLiteral("Inter")).contains(QStringLiteral("Semi Bold")));
    // The icon font resolves by its family and has the icons' glyphs (U+E5CD is "close").
    const QRawFont icons = QRawFont::fromFont(QFont(QStringLiteral("Material Icons")));
    // Qt silently substitutes another font when a family is missing, so the name of the font
    // really chosen is checked before its glyphs.
    EXPECT_EQ(icons.familyName(), QStringLiteral("Material Icons"));
    EXPECT_TRUE(icons.supportsCharacter(QChar(0xE5CD)));
}

TEST(StartRole, ARefusedConfigurationShowsNoWindow)
{
    // Counted first and compared at the end, because other tests in the same process may have left
    // windows behind.
    const auto before = QGuiApplication::topLevelWindows().size();
    for (const AppRole role : {AppRole::Register, AppRole::CustomerDisplay}) {
        try {
            startRole(role, HttpClientConfig{QStringLiteral("http://pos.example.com"), {}});
            // Reached only if startRole returns. Without it a start that was not refused would
            // pass this part unnoticed.
            ADD_FAILURE() << "start-up went on";
        } catch (const StateError &e) {
            EXPECT_EQ(e.message(), kHttps);
        }
    }
    EXPECT_EQ(QGuiApplication::topLevelWindows().size(), before);
}

TEST(StartRole, RegisterOpensTheFramelessRegisterWindow)
{
    // The returned object has to stay alive for the whole test: the window and the scope are
    // reached through it, and releasing it closes the window.
    auto running =
        startRole(AppRole::Register, HttpClientConfig{QStringLiteral("https://127.0.0.2:8443"), {}},
                  kAnyDisplayPort);
    ASSERT_NE(running->window(), nullptr);
    EXPECT_EQ(running->window()->title(), QStringLiteral("Vidivo POS"));
    EXPECT_TRUE(running->window()->flags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(running->scope().get<HttpClientConfig>().baseUrl,
              QStringLiteral("https://127.0.0.2:8443"));
    // Remote pictures load with the HTTP client's trust.
    QQmlEngine *engine = qmlEngine(running->window());
    ASSERT_NE(engine, nullptr);
    // The cast also gives null when the engine has no factory at all, so this one check covers
    // both a missing and a wrong one.
    EXPECT_NE(dynamic_cast<TlsNetworkAccessManagerFactory *>(engine->networkAccessManagerFactory()),
              nullptr);
    // The background services start right after the first frame and then live for the run.
    EXPECT_TRUE(waitUntil([&] {
        return running->scope().find<OfflineSyncService>() &&
               running->scope().find<LocalSyncManager>();
    }));
}

TEST(InitialWindowGeometry, AtMostTheAvailableAreaAndCentredOnIt)
{
    // Each side is the smaller of the wanted and the available size, and what is left over is
    // halved on both sides. For 1920x1040 that gives x = (1920 - 1280) / 2 = 320 and y = (1040 -
    // 800) / 2 = 120. The area's own origin is added: the screen starting at x = 1920 has no width
    // to spare, so x stays 1920, and y is (1024 - 800) / 2 = 112.
    struct Case {
        QRect available;
        QRect expected;
    } cases[] = {
        {QRect(0, 0, 1920, 1040), QRect(320, 120, 1280, 800)},
        // A narrow portrait screen: full width, centred up and down.
        {QRect(0, 0, 600, 900), QRect(0, 50, 600, 800)},
        // Counter screens with a task bar.
        {QRect(0, 0, 1024, 728), QRect(0, 0, 1024, 728)},
        {QRect(0, 0, 800, 560), QRect(0, 0, 800, 560)},
        {QRect(0, 0, 1280, 800), QRect(0, 0, 1280, 800)},
        // A second screen to the right, and a task bar at the top.
        {QRect(1920, 0, 1280, 1024), QRect(1920, 112, 1280, 800)},
        {QRect(0, 30, 1366, 738), QRect(43, 30, 1280, 738)},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(initialWindowGeometry(QSize(1280, 800), c.available), c.expected)
            << c.available.width() << "x" << c.available.height();
    }
}

TEST(StartRole, TheRegisterWindowFitsItsScreenAndCarriesTheProgramIcon)
{
    auto running =
        startRole(AppRole::Register, HttpClientConfig{QStringLiteral("https://127.0.0.2:8443"), {}},
                  kAnyDisplayPort);
    QQuickWindow *window = running->window();
    ASSERT_NE(window, nullptr);
    // Taken from the screen the window really opened on, so the expected geometry holds on a
    // machine with any screen size.
    const QRect available = window->screen()->availableGeometry();
    EXPECT_TRUE(available.contains(window->geometry()))
        << window->width() << "x" << window->height() << " on " << available.width() << "x"
        << available.height();
    EXPECT_EQ(window->geometry(), initialWindowGeometry(QSize(1280, 800), available));
    EXPECT_TRUE(window->isVisible());
    const QIcon icon = window->icon();
    EXPECT_FALSE(icon.isNull());
    // Each size has to be in the icon itself; an icon with a single large picture would be scaled
    // and fail here.
    for (const int size : {16, 32, 64, 256})
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
}

TEST(StartRole, DisplayOpensOneCustomerDisplayWindow)
{
    auto running = startRole(AppRole::CustomerDisplay,
                             HttpClientConfig{QStringLiteral("https://127.0.0.2:8443"), {}});
    ASSERT_NE(running->window(), nullptr);
    EXPECT_EQ(running->window()->title(), QStringLiteral("Customer Display"));
    EXPECT_FALSE(running->window()->flags().testFlag(Qt::FramelessWindowHint));
    // find answers null for a service the scope does not hold, which shows that the display role
    // started none of the register's services.
    EXPECT_EQ(running->scope().find<OfflineSyncService>(), nullptr);
    EXPECT_EQ(running->scope().find<LocalSyncManager>(), nullptr);
    EXPECT_EQ(running->scope().find<CustomerDisplayServer>(), nullptr);
}

// The display feed listens before the first page is made, and the cart feed starts with the
// other background services.
TEST(StartRole, TheRegisterServesTheCustomerDisplayFromItsStart)
{
    // Created before the start, because the line looked for below is written while startRole runs.
    LogCapture log;
    auto running =
        startRole(AppRole::Register, HttpClientConfig{QStringLiteral("https://127.0.0.2:8443"), {}},
                  CustomerDisplayServerConfig{.port = 0});
    // Looked up without a wait: the feed has to be there as soon as startRole returns, unlike the
    // cart binding at the end of this test.
    auto *server = running->scope().find<CustomerDisplayServer>();
    ASSERT_NE(server, nullptr);
    EXPECT_TRUE(server->isListening());
    const QStringList lines = log.lines();
    // Port 0 lets the system pick a free port, so the expected line is built from the port the
    // server reports. indexOf gives -1 when the line is missing.
    const auto serving = lines.indexOf(
        QStringLiteral("WebSocket Server running on ws://localhost:%1").arg(server->port()));
    EXPECT_GE(serving, 0) << log.joined().toStdString();
    EXPECT_TRUE(
        waitUntil([&] { return running->scope().find<CustomerDisplaySyncBinding>() != nullptr; }));
}

// Both roles read the same port setting: a display started for a register finds its feed.
TEST(StartRole, TheDisplayRoleConnectsToTheRegistersFeed)
{
    auto reg =
        startRole(AppRole::Register, HttpClientConfig{QStringLiteral("https://127.0.0.2:8443"), {}},
                  CustomerDisplayServerConfig{.port = 0});
    CustomerDisplayServer &server = reg->scope().get<CustomerDisplayServer>();
    ASSERT_TRUE(server.isListening());
    // The display gets the port the register was really given, not the 0 it was configured with,
    // which would name no server to connect to.
    auto display = startRole(AppRole::CustomerDisplay,
                             HttpClientConfig{QStringLiteral("https://127.0.0.2:8443"), {}},
                             CustomerDisplayServerConfig{.port = server.port()});
    // Both ends live in this process, so the connection is made only while waitUntil lets the
    // event loop run.
    EXPECT_TRUE(waitUntil([&] { return server.clientCount() == 1; }));
    display.reset(); // closing the display window closes its connection
    EXPECT_TRUE(waitUntil([&] { return server.clientCount() == 0; }));
}

TEST(StartRole, ARegisterWhoseDisplayPortIsTakenStillOpens)
{
    QTcpServer taken;
    // Without a port argument the system picks a free one. This socket holds it until the test
    // ends, so the register's own attempt to listen there fails.
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost));
    LogCapture log;
    auto running =
        startRole(AppRole::Register, HttpClientConfig{QStringLiteral("https://127.0.0.2:8443"), {}},
                  CustomerDisplayServerConfig{.port = taken.serverPort()});
    ASSERT_NE(running->window(), nullptr);
    EXPECT_TRUE(running->window()->isVisible());
    // The server object is still in the scope after the failure, so code that asks for it gets one
    // that does not listen rather than nothing.
    EXPECT_FALSE(running->scope().get<CustomerDisplayServer>().isListening());
    EXPECT_TRUE(log.joined().contains("Failed to start WebSocket Server: "))
        << log.joined().toStdString();
}

TEST(QmlSingletons, ComeFromTheEnginesScopeAndStayOwnedByCpp)
{
    AppScope scope;
    const FakePlatform fakes = installFakePlatform(scope);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The scope is attached before the component is created, since the singleton used in its QML
    // is looked up through the engine's scope.
    scope.attachTo(&engine);
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import Vidivo
        Item { Component.onCompleted: { WindowControl.minimize(); WindowControl.close() } }
    )",
                      QUrl(QStringLiteral("qrc:/test.qml")));
    // create() hands the object to the caller. Being declared after the engine, it is also
    // destroyed before it. Component.onCompleted runs inside this call, so both window calls are
    // already recorded when it returns.
    std::unique_ptr<QObject> item(component.create());
    ASSERT_TRUE(item) << component.errorString().toStdString();
    EXPECT_EQ(fakes.windowControl->calls, (QStringList{"minimize", "close"}));
    // With JavaScript ownership the engine could delete the object during garbage collection,
    // while C++ code still holds it.
    EXPECT_EQ(QJSEngine::objectOwnership(fakes.windowControl), QJSEngine::CppOwnership);
}
