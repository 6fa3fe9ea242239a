#include "app/startup.h"

#include "app/app_fonts.h"
#include "app/first_frame_notifier.h"
#include "app/graphics_warm_up.h"
#include "app/router_notifier.h"
#include "core/api/http_client.h"
#include "core/api/tls_network_access_factory.h"
#include "core/offline/offline_sync_service.h"
#include "core/platform/qt_window_control.h"
#include "core/platform/real_platform.h"
#include "core/state/app_scope.h"
#include "core/state/drain_event_loop.h"
#include "core/state/state_error.h"
#include "core/update/desktop_update_gate.h"
#include "features/customer_display/providers/customer_display_server.h"
#include "features/customer_display/providers/customer_display_sync_binding.h"
#include "features/pos/providers/local_sync_tabs_binding.h"
#include "features/pos/providers/theme_mode_notifier.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

#if defined(__SANITIZE_ADDRESS__) && defined(__linux__)
#include <dlfcn.h>
#include <link.h>
#endif

#ifdef VIDIVO_STATIC_QML_PLUGIN
Q_IMPORT_QML_PLUGIN(VidivoPlugin)
#endif

namespace
{

#if defined(__SANITIZE_ADDRESS__) && defined(__linux__)
// Address-sanitizer builds only: keeps every library loaded so far mapped until the process
// ends. The GL vendor library and its driver are unloaded while the application shuts down, so
// the leak report at exit could no longer name them (and their suppressions would not apply).
void keepLoadedLibrariesForLeakReport()
{
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *) {
            if (info->dlpi_name && info->dlpi_name[0] != '\0')
                dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}
#endif
// The register's font loader started by configureApplication (owned by the application), for
// startRole to wait for; none when start-up did not configure the application.
QPointer<AppFontLoader> &pendingFonts()
{
    static QPointer<AppFontLoader> loader;
    return loader;
}
} // namespace

void configureApplication(QApplication &app, AppRole role)
{
    // Both first, so the fonts and the driver load on other cores while everything below runs.
    // The fonts' thread is started before the driver load begins: loading a library holds the
    // dynamic linker's lock, which starting a thread also takes. The display draws its icons
    // with the embedded icon font too.
    pendingFonts() = new AppFontLoader(&app);
    new GraphicsWarmUp(&app);
    qSetMessagePattern(QStringLiteral("%{message}"));
    app.setOrganizationName(QStringLiteral("Vidivo"));
    app.setApplicationName(QStringLiteral("Vidivo POS"));
    app.setApplicationDisplayName(role == AppRole::Register ? QStringLiteral("Vidivo POS")
                                                            : QStringLiteral("Customer Display"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QQuickStyle::setStyle(QStringLiteral("Material"));
    if (role == AppRole::Register)
        app.setFont(QFont(QStringLiteral("Inter")));
    // Text is drawn at fixed sizes, never scaled: the platform's hinted glyphs are the crisper
    // choice, and they share one kind of material with the icon font, so the first frame
    // prepares one text shader instead of two and no glyph distance fields.
    QQuickWindow::setTextRenderType(QQuickWindow::NativeTextRendering);
}

namespace
{

// What the sign-in page does not need: the background services the register keeps alive for
// the whole run (offline sync, the cart feed to the customer display, the LAN link) and the
// controls' style (the root view loads it when FirstFrameNotifier turns true). They come once its
// first frame is on screen (or after a short wait when the window draws nothing, e.g. started
// minimised).
void startAfterFirstFrame(QQuickWindow &window, AppScope &scope)
{
    auto started = std::make_shared<bool>(false);
    auto start = [started, &scope] {
        if (std::exchange(*started, true))
            return;
        scope.get<FirstFrameNotifier>().markShown();
        scope.get<OfflineSyncService>();
        scope.get<CustomerDisplaySyncBinding>();
        scope.get<LocalSyncTabsBinding>();
        if (scope.find<DesktopUpdaterConfig>())
            scope.get<DesktopUpdateGate>().start();
    };
    // frameSwapped comes from the render thread; the services belong to the GUI thread.
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window, start,
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
    QTimer::singleShot(kServicesStartLimit, &window, start);
}

// The program's icon for the window and the task bar, rendered from its SVG at build time.
QIcon programIcon()
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/branding/app-icon-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace

QRect initialWindowGeometry(QSize wanted, QRect available)
{
    const QSize size = wanted.boundedTo(available.size());
    QRect geometry(QPoint(), size);
    geometry.moveCenter(available.center());
    // Integer centring rounds towards the top left; never past it.
    geometry.moveTopLeft(QPoint(std::max(geometry.left(), available.left()),
                                std::max(geometry.top(), available.top())));
    return geometry;
}

RunningApp::RunningApp() = default;

RunningApp::~RunningApp()
{
    // The engine (and the QML holding pointers into the scope) goes first.
    m_engine.reset();
    m_networkAccess.reset();
    m_scope.reset();
}

std::unique_ptr<RunningApp> startRole(AppRole role, const HttpClientConfig &config,
                                      const CustomerDisplayServerConfig &display,
                                      std::optional<DesktopUpdaterConfig> updater)
{
    validateDesktopConfiguration(config.baseUrl);
    return RunningApp::open(role, config, display, std::move(updater));
}

std::unique_ptr<RunningApp> RunningApp::open(AppRole role, const HttpClientConfig &config,
                                             const CustomerDisplayServerConfig &display,
                                             std::optional<DesktopUpdaterConfig> updater)
{
    auto running = std::make_unique<RunningApp>();
    running->m_scope = std::make_unique<AppScope>();
    AppScope &scope = *running->m_scope;
    const RealPlatform platform = installRealPlatform(scope);
    scope.provide<HttpClientConfig>(std::make_unique<HttpClientConfig>(config));
    if (updater && role == AppRole::Register)
        scope.provide<DesktopUpdaterConfig>(
            std::make_unique<DesktopUpdaterConfig>(std::move(*updater)));
    // Where the register serves the display feed and where the display looks for it.
    scope.provide<CustomerDisplayServerConfig>(
        std::make_unique<CustomerDisplayServerConfig>(display));

    if (role == AppRole::Register) {
        // Listening (or its failure logged) before the first page; the register runs either way.
        scope.get<CustomerDisplayServer>().start();
        // What the register's root view reads, in this order: the router, then the theme mode.
        scope.get<RouterNotifier>();
        scope.get<ThemeModeNotifier>();
    }

    QGuiApplication::setWindowIcon(programIcon());
    running->m_engine = std::make_unique<QQmlApplicationEngine>();
    QQmlApplicationEngine &engine = *running->m_engine;
    // Product pictures come from the back office: the same trust as the HTTP client's.
    running->m_networkAccess = std::make_unique<TlsNetworkAccessManagerFactory>(config.extraCaFile);
    engine.setNetworkAccessManagerFactory(running->m_networkAccess.get());
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    scope.attachTo(&engine);

    const QUrl rootUrl(role == AppRole::Register
                           ? QStringLiteral("qrc:/qt/qml/Vidivo/app/MyApp.qml")
                           : QStringLiteral("qrc:/qt/qml/Vidivo/app/CustomerDisplayApp.qml"));
    if (AppFontLoader *fonts = pendingFonts())
        fonts->wait();
    engine.load(rootUrl);
    const auto roots = engine.rootObjects();
    auto *window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.first());
    if (!window)
        throw StateError(QStringLiteral("The window could not be created."));
    running->m_window = window;
    if (role == AppRole::Register) {
        // The register window is shown here, sized to the screen it opens on: a counter screen
        // is often smaller than the size it asks for.
        window->setGeometry(
            initialWindowGeometry(window->size(), window->screen()->availableGeometry()));
        window->show();
    }

    platform.windowControl->setWindow(window);
    if (role == AppRole::Register)
        startAfterFirstFrame(*window, scope);
    return running;
}

int runApplication(int &argc, char **argv, const HttpClientConfig &config,
                   const DesktopUpdaterConfig &updater)
{
    QApplication app(argc, argv);
    const AppRole role = appRoleFromArguments(app.arguments());
    std::unique_ptr<RunningApp> running;
    try {
        // A refused build stops here, before the fonts and the graphics driver start loading.
        validateDesktopConfiguration(config.baseUrl);
        configureApplication(app, role);
        running = RunningApp::open(role, config, CustomerDisplayServerConfig{}, updater);
    } catch (const StateError &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    const int code = app.exec();
#if defined(__SANITIZE_ADDRESS__) && defined(__linux__)
    keepLoadedLibrariesForLeakReport();
#endif
    running.reset();
    // What the scope's teardown cancelled ends before the application goes.
    drainEventLoop();
    return code;
}
