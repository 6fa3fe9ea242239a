#include "app/startup.h"

#include "app/app_fonts.h"
#include "app/router_notifier.h"
#include "core/api/http_client.h"
#include "core/offline/offline_sync_service.h"
#include "core/platform/qt_window_control.h"
#include "core/platform/real_platform.h"
#include "core/state/app_scope.h"
#include "core/state/state_error.h"
#include "features/pos/providers/local_sync_tabs_binding.h"
#include "features/pos/providers/theme_mode_notifier.h"

#include <QApplication>
#include <QFont>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(VidivoPlugin)

HttpClientConfig compiledHttpClientConfig()
{
    return HttpClientConfig{QStringLiteral(VUVEROR_BASE_URL), QStringLiteral(POS_EXTRA_CA_FILE)};
}

void configureApplication(QApplication &app, AppRole role)
{
    qSetMessagePattern(QStringLiteral("%{message}"));
    app.setOrganizationName(QStringLiteral("Vidivo"));
    app.setApplicationName(QStringLiteral("Vidivo POS"));
    app.setApplicationDisplayName(role == AppRole::Register ? QStringLiteral("Vidivo POS")
                                                            : QStringLiteral("Customer Display"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QQuickStyle::setStyle(QStringLiteral("Material"));
    if (role == AppRole::Register) {
        loadAppFonts();
        app.setFont(QFont(QStringLiteral("Inter")));
    }
}

RunningApp::RunningApp() = default;

RunningApp::~RunningApp()
{
    // The engine (and the QML holding pointers into the scope) goes first.
    m_engine.reset();
    m_scope.reset();
}

std::unique_ptr<RunningApp> startRole(AppRole role, const HttpClientConfig &config)
{
    validateDesktopConfiguration(config.baseUrl);

    auto running = std::make_unique<RunningApp>();
    running->m_scope = std::make_unique<AppScope>();
    AppScope &scope = *running->m_scope;
    installRealPlatform(scope);
    scope.provide<HttpClientConfig>(std::make_unique<HttpClientConfig>(config));

    if (role == AppRole::Register) {
        // Screen orientation requests have no effect on a desktop, so there is nothing to
        // await here. The local customer-display server starts at this point, before the
        // register window exists, so it is listening when the first page is built.
    }

    if (role == AppRole::Register) {
        // What the register's root view reads, in this order: the router, the theme mode, then
        // the background services it keeps alive for the whole run (offline sync, the LAN link).
        scope.get<RouterNotifier>();
        scope.get<ThemeModeNotifier>();
        scope.get<OfflineSyncService>();
        scope.get<LocalSyncTabsBinding>();
    }

    running->m_engine = std::make_unique<QQmlApplicationEngine>();
    QQmlApplicationEngine &engine = *running->m_engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    scope.attachTo(&engine);

    const QUrl rootUrl(role == AppRole::Register
                           ? QStringLiteral("qrc:/qt/qml/Vidivo/app/MyApp.qml")
                           : QStringLiteral("qrc:/qt/qml/Vidivo/app/CustomerDisplayApp.qml"));
    engine.load(rootUrl);
    const auto roots = engine.rootObjects();
    auto *window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.first());
    if (!window)
        throw StateError(QStringLiteral("The window could not be created."));
    running->m_window = window;

    if (auto *control = dynamic_cast<QtWindowControl *>(&scope.get<WindowControl>()))
        control->setWindow(window);
    return running;
}

int runApplication(int &argc, char **argv)
{
    QApplication app(argc, argv);
    const AppRole role = appRoleFromArguments(app.arguments());
    configureApplication(app, role);
    std::unique_ptr<RunningApp> running;
    try {
        running = startRole(role, compiledHttpClientConfig());
    } catch (const StateError &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    const int code = app.exec();
    running.reset();
    return code;
}
