#include "core/platform/fakes/fake_platform.h"

#include "core/platform/fakes/fake_app_paths.h"
#include "core/platform/fakes/fake_clock.h"
#include "core/platform/fakes/fake_connectivity_monitor.h"
#include "core/platform/fakes/fake_displays.h"
#include "core/platform/fakes/fake_preference_store.h"
#include "core/platform/fakes/fake_print_service.h"
#include "core/platform/fakes/fake_process_launcher.h"
#include "core/platform/fakes/fake_secure_random.h"
#include "core/platform/fakes/fake_secure_store.h"
#include "core/platform/fakes/fake_share_service.h"
#include "core/platform/fakes/fake_tcp_printer_link.h"
#include "core/platform/fakes/fake_window_control.h"
#include "core/state/app_scope.h"

FakePlatform installFakePlatform(AppScope &scope)
{
    // These pointers own nothing: each fake is handed over as a unique_ptr, so they must not be
    // used once the fakes are destroyed.
    FakePlatform p;
    p.preferences = scope.provide<PreferenceStore>(std::make_unique<FakePreferenceStore>());
    p.secureStore = scope.provide<SecureStore>(std::make_unique<FakeSecureStore>());
    p.connectivity =
        scope.provide<ConnectivityMonitor>(std::make_unique<FakeConnectivityMonitor>());
    p.windowControl = scope.provide<WindowControl>(std::make_unique<FakeWindowControl>());
    p.paths = scope.provide<AppPaths>(std::make_unique<FakeAppPaths>());
    // Starts at the default time, 10:00 on 15 January 2026, and stands still until advance() or
    // setNow().
    p.clock = scope.provide<Clock>(std::make_unique<FakeClock>());
    p.random = scope.provide<SecureRandom>(std::make_unique<FakeSecureRandom>());
    p.processes = scope.provide<ProcessLauncher>(std::make_unique<FakeProcessLauncher>());
    p.displays = scope.provide<Displays>(std::make_unique<FakeDisplays>());
    // Throws on any print until the test sets onPrint; the process and share fakes likewise need
    // their handlers set.
    p.printer = scope.provide<PrintService>(std::make_unique<FakePrintService>());
    p.share = scope.provide<ShareService>(std::make_unique<FakeShareService>());
    p.printerLink = scope.provide<TcpPrinterLink>(std::make_unique<FakeTcpPrinterLink>());
    return p;
}
