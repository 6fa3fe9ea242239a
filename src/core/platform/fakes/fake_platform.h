#pragma once

class AppScope;
class FakeAppPaths;
class FakeClock;
class FakeConnectivityMonitor;
class FakeDisplays;
class FakePreferenceStore;
class FakePrintService;
class FakeProcessLauncher;
class FakeSecureRandom;
class FakeSecureStore;
class FakeShareService;
class FakeTcpPrinterLink;
class FakeWindowControl;

// The fakes given to a test's scope, for the test to drive and inspect.
struct FakePlatform {
    FakePreferenceStore *preferences = nullptr;
    FakeSecureStore *secureStore = nullptr;
    FakeConnectivityMonitor *connectivity = nullptr;
    FakeWindowControl *windowControl = nullptr;
    FakeAppPaths *paths = nullptr;
    FakeClock *clock = nullptr;
    FakeSecureRandom *random = nullptr;
    FakeProcessLauncher *processes = nullptr;
    FakeDisplays *displays = nullptr;
    FakePrintService *printer = nullptr;
    FakeShareService *share = nullptr;
    FakeTcpPrinterLink *printerLink = nullptr;
};

// Gives the scope a fake of every platform facility.
FakePlatform installFakePlatform(AppScope &scope);
