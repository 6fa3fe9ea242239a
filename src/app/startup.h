#pragma once

#include "app/app_role.h"
#include "core/api/http_client_config.h"
#include "core/update/desktop_updater_config.h"
#include "features/customer_display/providers/customer_display_server.h"

#include <QPointer>
#include <QQuickWindow>
#include <QRect>
#include <QSize>
#include <chrono>
#include <memory>
#include <optional>

class AppScope;
class QApplication;
class QQmlApplicationEngine;
class QQmlNetworkAccessManagerFactory;

// The build settings compiled into this executable (app/compiled_config.cpp, which each
// program compiles with its own settings; the rest of start-up is shared).
HttpClientConfig compiledHttpClientConfig();
DesktopUpdaterConfig compiledDesktopUpdaterConfig();

// Process-wide settings made once, right after the application object exists.
void configureApplication(QApplication &app, AppRole role);

// One started role: its scope, its QML engine and its window, alive together.
class RunningApp
{
public:
    RunningApp();
    ~RunningApp();

    AppScope &scope() const { return *m_scope; }
    QQuickWindow *window() const { return m_window; }

private:
    // Opens the role's window for a configuration already validated: by startRole, or by
    // runApplication before it configures the application.
    friend std::unique_ptr<RunningApp> startRole(AppRole, const HttpClientConfig &,
                                                 const CustomerDisplayServerConfig &,
                                                 std::optional<DesktopUpdaterConfig>);
    friend int runApplication(int &, char **, const HttpClientConfig &,
                              const DesktopUpdaterConfig &);
    static std::unique_ptr<RunningApp> open(AppRole role, const HttpClientConfig &config,
                                            const CustomerDisplayServerConfig &display,
                                            std::optional<DesktopUpdaterConfig> updater);

    std::unique_ptr<AppScope> m_scope;
    // The engine's network access (remote images); outlives the engine.
    std::unique_ptr<QQmlNetworkAccessManagerFactory> m_networkAccess;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QPointer<QQuickWindow> m_window;
};

// The register's background services (offline sync, the display feed, the LAN link) start once the
// window's first frame is on screen, or after this long when it draws none.
inline constexpr std::chrono::milliseconds kServicesStartLimit{1000};

// Where a window that would like `wanted` opens on a screen whose free area (without task bars)
// is `available`: at most that area in each direction, centred on it.
QRect initialWindowGeometry(QSize wanted, QRect available);

// Validates the configuration and opens the role's window. Throws StateError when the
// configuration is refused (nothing is shown then). `display` says where the register serves
// the customer-display feed and where the display connects (tests use their own port). With an
// updater configuration the register looks for updates once its first frame is on screen and
// every 4 hours.
std::unique_ptr<RunningApp> startRole(AppRole role, const HttpClientConfig &config,
                                      const CustomerDisplayServerConfig &display = {},
                                      std::optional<DesktopUpdaterConfig> updater = std::nullopt);

// The whole program with the given build settings: returns the process exit code.
int runApplication(int &argc, char **argv, const HttpClientConfig &config,
                   const DesktopUpdaterConfig &updater);
