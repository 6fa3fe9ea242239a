/*
 * Runs a display client against a register server over a local WebSocket, then checks how the
 * display window is placed and how its process is started. The register has an AppScope of its
 * own, so the two sides share nothing but the port. The client tests start the register first,
 * hand its port to the client's scope with pointAt, and only then build the client. Retry delays
 * run on the fake clock, while socket events arrive in real time, so those tests alternate between
 * advancing the clock and waiting.
 */
#include "core/platform/fakes/fake_clock.h"
#include "core/platform/fakes/fake_displays.h"
#include "core/platform/fakes/fake_platform.h"
#include "core/platform/fakes/fake_process_launcher.h"
#include "core/state/app_scope.h"
#include "features/customer_display/models/customer_display_message.h"
#include "features/customer_display/providers/customer_display_client.h"
#include "features/customer_display/providers/customer_display_server.h"
#include "features/customer_display/providers/customer_display_window.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace
{

// A register process: its own scope with the display server on `port` (0: any free port).
struct Register {
    explicit Register(quint16 port)
    {
        // The fakes and the port go into the scope before the server is fetched, so that start
        // works with them.
        installFakePlatform(scope);
        scope.provide<CustomerDisplayServerConfig>(std::make_unique<CustomerDisplayServerConfig>(
            CustomerDisplayServerConfig{.port = port}));
        // gtest's ASSERT macros cannot be used in a constructor, so the result of start is kept
        // for the test to check.
        listening = scope.get<CustomerDisplayServer>().start();
    }
    CustomerDisplayServer &server() { return scope.get<CustomerDisplayServer>(); }

    // The server lives in this scope, so destroying a Register is how a test makes the register go
    // away.
    AppScope scope;
    bool listening = false;
};

class CustomerDisplayClientTest : public testing::Test
{
protected:
    // Relies on scope being declared before fakes: members are built in that order, so the scope
    // exists when the fakes are installed into it.
    CustomerDisplayClientTest() : fakes(installFakePlatform(scope)) {}

    // Client and server use the same config type for the port. Call this before building the
    // client.
    void pointAt(quint16 port)
    {
        scope.provide<CustomerDisplayServerConfig>(std::make_unique<CustomerDisplayServerConfig>(
            CustomerDisplayServerConfig{.port = port}));
    }
    // Lets a connection's error and close both arrive.
    static void settle() { QTest::qWait(100); }

    AppScope scope;
    FakePlatform fakes;
};

} // namespace

TEST_F(CustomerDisplayClientTest, ReadsTheRegistersMessagesAndKeepsTheLastObject)
{
    Register reg(0);
    ASSERT_TRUE(reg.listening);
    pointAt(reg.server().port());
    CustomerDisplayClient client(scope);
    EXPECT_EQ(client.url().toString(),
              QStringLiteral("ws://localhost:%1").arg(reg.server().port()));
    client.connectToRegister();
    EXPECT_TRUE(client.connected()); // from the start of the attempt
    // connected() is already true while the attempt is under way, so only the server's own count
    // shows that a broadcast has a receiver.
    ASSERT_TRUE(waitUntil([&] { return reg.server().clientCount() == 1; }));

    reg.server().broadcast(customerdisplay::idleMessage());
    ASSERT_TRUE(waitUntil([&] { return client.lastMessage().has_value(); }));
    EXPECT_EQ(client.lastMessage()->status, QStringLiteral("pending"));

    // Not an object: ignored, the last good state stays.
    reg.server().broadcast(nlohmann::ordered_json::array({1, 2}));
    nlohmann::ordered_json completed = customerdisplay::idleMessage();
    completed["status"] = "completed";
    reg.server().broadcast(completed);
    // A WebSocket delivers in order, so once this status shows, the array sent before it has been
    // handled too.
    ASSERT_TRUE(waitUntil([&] { return client.lastMessage()->status == "completed"; }));
}

// The register goes away and comes back: each ending (an error and a close of the same
// connection included) starts exactly one attempt, 3 seconds later.
TEST_F(CustomerDisplayClientTest, ReconnectsOnceForEachEndingUntilTheRegisterIsBack)
{
    // Held by pointer so the register can be destroyed in mid-test and built again on the same
    // port.
    auto reg = std::make_unique<Register>(0);
    const quint16 port = reg->server().port();
    pointAt(port);
    CustomerDisplayClient client(scope);
    client.connectToRegister();
    ASSERT_TRUE(waitUntil([&] { return reg->server().clientCount() == 1; }));
    EXPECT_EQ(fakes.clock->activeTimers(), 0);

    reg.reset(); // the register closes
    ASSERT_TRUE(waitUntil([&] { return !client.connected(); }));
    // Gives a late second signal from the same connection time to arrive; if it were counted as
    // another ending, the checks below would see it.
    settle();
    EXPECT_EQ(client.attempts(), 1);
    EXPECT_EQ(fakes.clock->activeTimers(), 1);

    // Nobody listens: each failed attempt schedules the next one, one at a time.
    for (int attempt = 2; attempt <= 4; ++attempt) {
        // One millisecond short of the delay nothing may start; the next one completes 3000 ms. In
        // the first round attempts() stays 1 here and then becomes 2.
        fakes.clock->advance(2999ms);
        settle();
        EXPECT_EQ(client.attempts(), attempt - 1);
        fakes.clock->advance(1ms);
        ASSERT_TRUE(waitUntil([&] { return client.attempts() == attempt; }));
        // An attempt counts as connected from its start, so this waits for its failure. The fake
        // clock stands still meanwhile, and the next 3 seconds count from here.
        ASSERT_TRUE(waitUntil([&] { return !client.connected(); }));
        settle();
        EXPECT_EQ(client.attempts(), attempt);
        EXPECT_EQ(fakes.clock->activeTimers(), 1);
    }

    // The timer left by the fourth attempt now finds a listener, so the fifth attempt is the one
    // that succeeds.
    reg = std::make_unique<Register>(port);
    ASSERT_TRUE(reg->listening);
    fakes.clock->advance(3s);
    ASSERT_TRUE(waitUntil([&] { return reg->server().clientCount() == 1; }));
    EXPECT_EQ(client.attempts(), 5);
    EXPECT_TRUE(client.connected());
    reg->server().broadcast(customerdisplay::idleMessage());
    ASSERT_TRUE(waitUntil([&] { return client.lastMessage().has_value(); }));
    // More than three retry delays pass, so a leftover timer would show as a sixth attempt.
    fakes.clock->advance(10s);
    settle();
    EXPECT_EQ(client.attempts(), 5);
}

TEST_F(CustomerDisplayClientTest, ClosingTheScreenClosesTheConnectionAndRetriesNothing)
{
    Register reg(0);
    pointAt(reg.server().port());
    auto client = std::make_unique<CustomerDisplayClient>(scope);
    client->connectToRegister();
    ASSERT_TRUE(waitUntil([&] { return reg.server().clientCount() == 1; }));
    client.reset();
    ASSERT_TRUE(waitUntil([&] { return reg.server().clientCount() == 0; }));
    EXPECT_EQ(fakes.clock->activeTimers(), 0);
}

TEST(CustomerDisplayWindow, PlacesTheWindowByTheScreensThereAre)
{
    AppScope scope;
    const FakePlatform fakes = installFakePlatform(scope);
    CustomerDisplayWindow &placer = scope.get<CustomerDisplayWindow>();
    const DisplayInfo main = FakeDisplays::fullHd();
    // The visible height, 984, is smaller than the full 1024, so the expected geometry shows which
    // of the two is used.
    const DisplayInfo side{.size = QSize(1280, 1024),
                           .visibleTopLeft = QPoint(1920, 0),
                           .visibleSize = QSize(1280, 984)};
    const DisplayInfo left{.size = QSize(1024, 768),
                           .visibleTopLeft = QPoint(-1024, 0),
                           .visibleSize = QSize(1024, 768)};

    {
        fakes.displays->displays = {main};
        QWindow window;
        window.setGeometry(100, 100, 1024, 768);
        placer.configurePosition(&window);
        EXPECT_EQ(window.size(), QSize(800, 600));
        EXPECT_EQ(window.title(), QStringLiteral("Customer Display"));
        EXPECT_EQ(window.windowStates(), Qt::WindowNoState);
    }
    {
        // The second entry in the list is taken, although the third also lies outside the main
        // screen.
        fakes.displays->displays = {main, side, left};
        QWindow window;
        placer.configurePosition(&window);
        EXPECT_EQ(window.geometry(), QRect(1920, 0, 1280, 984));
        EXPECT_EQ(window.windowStates(), Qt::WindowMaximized);
    }
    {
        LogCapture log;
        // When the displays cannot be read, the window keeps its geometry and one log line is
        // expected. 640x480 differs from the 800x600 default, so a fallback to that would be
        // noticed.
        fakes.displays->failure = QStringLiteral("no display server");
        QWindow window;
        window.setGeometry(100, 100, 640, 480);
        placer.configurePosition(&window);
        EXPECT_EQ(window.geometry(), QRect(100, 100, 640, 480));
        EXPECT_EQ(log.lines(), QStringList{"Failed to position customer display window: no "
                                           "display server"});
    }
}

TEST(CustomerDisplayWindow, LaunchesThisProgramForTheDisplayRole)
{
    AppScope scope;
    const FakePlatform fakes = installFakePlatform(scope);
    CustomerDisplayWindow &window = scope.get<CustomerDisplayWindow>();
    window.launch();
    ASSERT_EQ(fakes.processes->detachedStarts.size(), 1);
    // The display is this same executable, told its role by the argument. The fake launcher
    // records the start for the test to inspect.
    EXPECT_EQ(fakes.processes->detachedStarts[0].program, QCoreApplication::applicationFilePath());
    EXPECT_EQ(fakes.processes->detachedStarts[0].arguments, QStringList{"--customer-display"});

    // Created after the successful launch, so it captures only what the refused one logs.
    LogCapture log;
    fakes.processes->refuseDetachedStart = QStringLiteral("no such file");
    window.launch();
    EXPECT_EQ(log.lines(), QStringList{"Failed to launch customer display process: no such file"});
}
