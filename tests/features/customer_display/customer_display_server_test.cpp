/*
 * Runs the customer display server on a real local socket and checks who receives a broadcast,
 * what gets logged, and what becomes of closed, broken, failing and refused connections. A test
 * resolves the server from its own scope, starts it on a free port and connects DisplaySocket
 * clients to the port the server reports. Connects, closes and messages arrive through the Qt
 * event loop, so a test waits for a client count or message count before it goes on. Where a log
 * capture is opened matters, because several tests compare the complete list of lines.
 */
#include "core/platform/fakes/fake_platform.h"
#include "core/state/app_scope.h"
#include "display_socket.h"
#include "features/customer_display/providers/customer_display_server.h"
#include "support/test_support.h"

#include <QTest>
#include <QWebSocket>
#include <gtest/gtest.h>

using nlohmann::ordered_json;

namespace
{

class CustomerDisplayServerTest : public testing::Test
{
protected:
    CustomerDisplayServerTest() : fakes(installFakePlatform(scope))
    {
        // Port 0 lets the system pick a free port, so runs do not collide; the real number is read
        // back from server().port(). The configuration has to be in the scope before server() is
        // first called.
        scope.provide<CustomerDisplayServerConfig>(
            std::make_unique<CustomerDisplayServerConfig>(CustomerDisplayServerConfig{.port = 0}));
    }

    CustomerDisplayServer &server() { return scope.get<CustomerDisplayServer>(); }
    bool clients(int count)
    {
        // The count changes only when the server handles a socket event, hence the polling. The
        // match is exact, so clients(1) after two connections also proves that one was dropped.
        return waitUntil([&] { return server().clientCount() == count; });
    }

    // Must stay declared before fakes: members are initialised in declaration order, and the
    // constructor passes scope to installFakePlatform.
    AppScope scope;
    FakePlatform fakes;
};

ordered_json message(int n)
{
    // An ordered object keeps insertion order, so message(1) is written as
    // {"status":"pending","n":1} and the tests can compare the exact text.
    ordered_json m = ordered_json::object();
    m["status"] = "pending";
    m["n"] = n;
    return m;
}

} // namespace

TEST_F(CustomerDisplayServerTest, TwoDisplaysGetEveryMessageAndClosingOneLeavesOne)
{
    LogCapture log;
    ASSERT_TRUE(server().start());
    ASSERT_NE(server().port(), 0);
    EXPECT_TRUE(server().start()); // already listening: nothing more
    EXPECT_EQ(
        log.lines(),
        QStringList{
            QStringLiteral("WebSocket Server running on ws://localhost:%1").arg(server().port())});

    DisplaySocket first(server().port());
    ASSERT_TRUE(first.waitConnected());
    // A client can report itself connected before the server has counted it, so both sides are
    // waited for. Doing so before opening the second display also fixes the logged totals as 1,
    // then 2.
    ASSERT_TRUE(clients(1));
    DisplaySocket second(server().port());
    ASSERT_TRUE(second.waitConnected());
    ASSERT_TRUE(clients(2));
    // What a display sends is not read.
    first.socket.sendTextMessage(QStringLiteral("{\"status\":\"completed\"}"));
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end.
    first.socket.sendBinaryMessage(QByteArray("\x00\x01", 2));

    server().broadcast(message(1));
    server().broadcast(message(2));
    ASSERT_TRUE(first.waitMessages(2));
    ASSERT_TRUE(second.waitMessages(2));
    const QStringList both{QStringLiteral(R"({"status":"pending","n":1})"),
                           QStringLiteral(R"({"status":"pending","n":2})")};
    EXPECT_EQ(first.messages, both);
    EXPECT_EQ(second.messages, both);

    first.socket.close();
    ASSERT_TRUE(clients(1));
    server().broadcast(message(3));
    ASSERT_TRUE(second.waitMessages(3));
    EXPECT_EQ(first.messages.size(), 2);

    EXPECT_TRUE(log.lines().contains("Customer display client connected! Total: 1"));
    EXPECT_TRUE(log.lines().contains("Customer display client connected! Total: 2"));
    EXPECT_TRUE(log.lines().contains("Customer display client disconnected. Total: 1"));
    EXPECT_FALSE(log.joined().contains("error", Qt::CaseInsensitive)) << log.joined().toStdString();
}

TEST_F(CustomerDisplayServerTest, WithNoDisplayBroadcastsDoNothingAndLogNothing)
{
    ASSERT_TRUE(server().start());
    // Opened after start(), so the "running on" line is not captured.
    LogCapture log;
    server().broadcast(message(1));
    // Runs the event loop briefly, so that a line logged late would still be caught.
    QTest::qWait(20);
    EXPECT_TRUE(log.lines().isEmpty()) << log.joined().toStdString();
}

// A display whose connection broke (its program killed) is dropped; the others carry on.
TEST_F(CustomerDisplayServerTest, ABrokenDisplayIsDroppedAndTheOthersGoOn)
{
    ASSERT_TRUE(server().start());
    DisplaySocket broken(server().port());
    DisplaySocket healthy(server().port());
    ASSERT_TRUE(broken.waitConnected());
    ASSERT_TRUE(healthy.waitConnected());
    ASSERT_TRUE(clients(2));

    LogCapture log;
    // abort() drops the connection without the closing handshake, so the server sees an error
    // rather than an orderly close.
    broken.socket.abort();
    ASSERT_TRUE(clients(1));
    server().broadcast(message(1));
    ASSERT_TRUE(healthy.waitMessages(1));
    // The error names what happened, and the close that follows it is logged too.
    ASSERT_EQ(log.lines().size(), 2) << log.joined().toStdString();
    EXPECT_TRUE(log.lines()[0].startsWith("Client socket error: ")) << log.joined().toStdString();
    EXPECT_TRUE(log.lines()[0].endsWith(". Remaining: 1")) << log.joined().toStdString();
    EXPECT_FALSE(log.lines()[0].contains("Unknown error")) << log.joined().toStdString();
    // Both lines say 1: of two displays the broken one is already taken off when the error is
    // logged, and the close that follows must not take off another.
    EXPECT_EQ(log.lines()[1], "Customer display client disconnected. Total: 1");
}

// A connection that has ended but whose end the server has not heard yet: the send fails, the
// failure is logged, the connection dropped, and the walk goes on to the next display.
TEST_F(CustomerDisplayServerTest, AFailedSendDropsThatDisplayOnly)
{
    ASSERT_TRUE(server().start());
    DisplaySocket failing(server().port());
    ASSERT_TRUE(failing.waitConnected());
    // Waiting here before the second display connects is what makes the first socket found below
    // the failing one.
    ASSERT_TRUE(clients(1));
    DisplaySocket healthy(server().port());
    ASSERT_TRUE(healthy.waitConnected());
    ASSERT_TRUE(clients(2));

    // The server's end of the first connection, in connection order.
    const auto ends = server().findChildren<QWebSocket *>();
    ASSERT_EQ(ends.size(), 2);
    // With its signals blocked, the socket cannot tell the server that it closed, so the server
    // still holds it when the broadcast comes. Blocking has to come before abort(), which would
    // otherwise get it removed first.
    ends.first()->blockSignals(true);
    ends.first()->abort();

    LogCapture log;
    server().broadcast(message(1));
    // Checked without waiting: the drop happens inside the broadcast call itself.
    EXPECT_EQ(server().clientCount(), 1);
    EXPECT_EQ(log.lines(),
              QStringList{"Error sending message to display client: The connection is no longer "
                          "open"});
    ASSERT_TRUE(healthy.waitMessages(1));
    server().broadcast(message(2));
    ASSERT_TRUE(healthy.waitMessages(2));
    EXPECT_EQ(log.lines().size(), 1);
}

// A web page in a browser on the counter machine sends an Origin with its handshake; it must not
// read the cart.
TEST_F(CustomerDisplayServerTest, AHandshakeWithAnOriginIsRefused)
{
    ASSERT_TRUE(server().start());
    LogCapture log;
    for (const char *origin : {"http://evil.example", "null", "http://localhost:9090"}) {
        DisplaySocket page(server().port(), QString::fromLatin1(origin));
        // Waits for the error, because a socket that is still connecting is not in the connected
        // state either and would pass the next check too early.
        ASSERT_TRUE(waitUntil([&] { return page.errors > 0; })) << origin;
        EXPECT_NE(page.socket.state(), QAbstractSocket::ConnectedState) << origin;
        EXPECT_EQ(server().clientCount(), 0) << origin;
    }
    server().broadcast(message(1));
    EXPECT_FALSE(log.joined().contains("connected!")) << log.joined().toStdString();

    // The display itself sends none.
    DisplaySocket display(server().port());
    EXPECT_TRUE(display.waitConnected());
}

TEST_F(CustomerDisplayServerTest, APortInUseIsLoggedAndTheRegisterRunsOn)
{
    ASSERT_TRUE(server().start());
    // A separate scope gives a second server instance, configured with the port the first one
    // already holds.
    AppScope other;
    installFakePlatform(other);
    other.provide<CustomerDisplayServerConfig>(std::make_unique<CustomerDisplayServerConfig>(
        CustomerDisplayServerConfig{.port = server().port()}));
    LogCapture log;
    CustomerDisplayServer &second = other.get<CustomerDisplayServer>();
    EXPECT_FALSE(second.start());
    EXPECT_FALSE(second.isListening());
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().first().startsWith("Failed to start WebSocket Server: "))
        << log.joined().toStdString();
    // Longer than the bare prefix, so some reason must follow it.
    EXPECT_GT(log.lines().first().size(),
              QStringLiteral("Failed to start WebSocket Server: ").size());
    second.broadcast(message(1)); // nothing to send to, nothing breaks

    // The first server is untouched.
    DisplaySocket display(server().port());
    ASSERT_TRUE(display.waitConnected());
    server().broadcast(message(2));
    EXPECT_TRUE(display.waitMessages(1));
}
