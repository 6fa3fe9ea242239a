/*
 * Binds each platform interface to its desktop implementation in the scope. Ownership goes into
 * provide() as unique pointers; the one pointer returned to the caller is the window control,
 * which does nothing until setWindow() gives it a window.
 */
#include "core/platform/real_platform.h"

#include "core/platform/dialog_print_service.h"
#include "core/platform/file_dialog_share_service.h"
#include "core/platform/keychain_secure_store.h"
#include "core/platform/network_connectivity_monitor.h"
#include "core/platform/qt_displays.h"
#include "core/platform/qt_process_launcher.h"
#include "core/platform/qt_tcp_printer_link.h"
#include "core/platform/qt_window_control.h"
#include "core/platform/settings_preference_store.h"
#include "core/platform/standard_app_paths.h"
#include "core/platform/system_clock.h"
#include "core/platform/system_secure_random.h"
#include "core/state/app_scope.h"

RealPlatform installRealPlatform(AppScope &scope)
{
    RealPlatform platform;
    // The default constructor selects the user's native settings rather than an ini file.
    scope.provide<PreferenceStore>(std::make_unique<SettingsPreferenceStore>());
    scope.provide<SecureStore>(std::make_unique<KeychainSecureStore>());
    // Creating the monitor starts nothing; reports begin once listen() is called.
    scope.provide<ConnectivityMonitor>(std::make_unique<NetworkConnectivityMonitor>());
    // Registered as WindowControl, but kept here as the concrete type so that start-up can reach
    // setWindow(). This pointer does not own the control.
    platform.windowControl = scope.provide<WindowControl>(std::make_unique<QtWindowControl>());
    scope.provide<AppPaths>(std::make_unique<StandardAppPaths>());
    scope.provide<Clock>(std::make_unique<SystemClock>());
    scope.provide<SecureRandom>(std::make_unique<SystemSecureRandom>());
    scope.provide<ProcessLauncher>(std::make_unique<QtProcessLauncher>());
    scope.provide<Displays>(std::make_unique<QtDisplays>());
    scope.provide<PrintService>(std::make_unique<DialogPrintService>());
    scope.provide<ShareService>(std::make_unique<FileDialogShareService>());
    scope.provide<TcpPrinterLink>(std::make_unique<QtTcpPrinterLink>());
    return platform;
}
