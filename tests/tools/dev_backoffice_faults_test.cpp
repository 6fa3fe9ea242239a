// Fault switches, the session event stream, TLS material, persistence and start/stop.
#include "backoffice_client.h"

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <random>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace
{

// Joins two random numbers into the directory name, so tests running at the same time don't share
// files. The directory exists on return, and the caller has to remove it; the tests below do that
// with fs::remove_all as their last step.
fs::path freshDir()
{
    std::random_device rd;
    fs::path dir =
        fs::temp_directory_path() / ("devbo-test-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(dir);
    return dir;
}

// Reads in binary mode, so the comparisons of PEM files further down are byte for byte. A file
// that can't be opened gives an empty string, not an error.
std::string readFile(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads one session event stream on its own thread.
class EventStreamReader
{
public:
    // The thread starts in the constructor body rather than the initialiser list, because thread_
    // is declared before the mutex, the condition variable and the result fields. By the time the
    // body runs, all of them are constructed and the thread may use them.
    EventStreamReader(const devbo::DevBackoffice &server, const std::string &token)
        : client_(server)
    {
        client_.setToken(token);
        client_.raw().set_read_timeout(60);
        thread_ = std::thread([this] {
            // This call blocks for as long as the stream is open. The first callback sees the
            // response head, the second each piece of the body, and both run on the reader thread,
            // hence the locking around every shared field.
            auto result = client_.raw().Get(
                "/api/v1/auth/events", client_.headers(),
                [this](const httplib::Response &r) {
                    std::lock_guard lock(mutex_);
                    // Stored as soon as the head arrives, so status() is usable while the stream
                    // is still open. Nothing is notified here, so a test first waits for some text
                    // or for the end and reads the status after that.
                    status_ = r.status;
                    contentType_ = r.get_header_value("Content-Type");
                    return true;
                },
                [this](const char *data, size_t size) {
                    std::lock_guard lock(mutex_);
                    text_.append(data, size);
                    changed_.notify_all();
                    // Returning false makes the client cancel the request. The flag is looked at
                    // only when data arrives, so the destructor also calls stop() for a stream
                    // that is silent at that moment.
                    return !abandon_;
                });
            std::lock_guard lock(mutex_);
            // Fallback for a reply whose status the head callback did not record. If the request
            // failed without a response, status_ keeps the value it had, which is 0 when no head
            // ever came.
            if (result && status_ == 0) {
                status_ = result->status;
            }
            // Set last and under the same lock as the status, so a waiter that sees the end also
            // sees the final status and the complete text.
            ended_ = true;
            changed_.notify_all();
        });
    }
    ~EventStreamReader()
    {
        {
            // The lock covers only the flag and is released before the join. The reader thread
            // needs the same mutex to finish, so holding it across join() would deadlock.
            std::lock_guard lock(mutex_);
            abandon_ = true;
        }
        // Breaks a read that is waiting for data; without it the join could last until the
        // 60-second read timeout. The join itself is required, since destroying a joinable
        // std::thread terminates the process.
        client_.raw().stop();
        thread_.join();
    }

    // Checks the predicate at once and again after each notification, and returns its last result,
    // so false means the time ran out. The predicate runs with mutex_ held and must use its two
    // arguments; calling text() or status() from inside it would lock the same mutex twice.
    bool waitFor(const std::function<bool(const std::string &, bool)> &pred,
                 std::chrono::milliseconds timeout = 5s)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return pred(text_, ended_); });
    }
    bool waitForText(const std::string &part)
    {
        // Searches everything received so far, not just the newest piece. Text split over two
        // chunks is therefore found, and so is text that arrived before the call.
        return waitFor([&](auto &t, bool) { return t.find(part) != std::string::npos; });
    }
    bool waitForEnd()
    {
        return waitFor([](auto &, bool ended) { return ended; });
    }
    std::string text()
    {
        std::lock_guard lock(mutex_);
        return text_;
    }
    int status()
    {
        std::lock_guard lock(mutex_);
        return status_;
    }
    std::string contentType()
    {
        std::lock_guard lock(mutex_);
        return contentType_;
    }

private:
    BackofficeClient client_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string text_, contentType_;
    int status_ = 0;
    bool ended_ = false;
    bool abandon_ = false;
};

// A ping every 100 ms lets a test see one well inside the 5-second default of waitFor.
devbo::Options quickPings()
{
    devbo::Options o;
    o.pingInterval = 100ms;
    return o;
}

class DevBackofficeFaults : public ::testing::Test
{
protected:
    // Every test gets its own running server and a client holding an owner token, so faults,
    // recorded requests and sessions don't carry over from one test to the next.
    void SetUp() override
    {
        server = std::make_unique<devbo::DevBackoffice>(quickPings());
        server->start();
        client = std::make_unique<BackofficeClient>(*server);
        client->setToken(server->issueToken("owner@vidivo.test"));
    }

    // Declared before the client, so it is destroyed after it: members go in reverse order and the
    // client never outlives its server.
    std::unique_ptr<devbo::DevBackoffice> server;
    std::unique_ptr<BackofficeClient> client;
};

TEST_F(DevBackofficeFaults, ForcedRepliesReplaceTheAnswerUnderTheirPrefix)
{
    struct Row {
        const char *name;
        int status;
        const char *body;
        const char *contentType;
    };
    const std::vector<Row> rows = {
        {"malformed JSON", 200, "{\"access_token\": ", "application/json"},
        {"plain text error", 500, "upstream exploded", "text/plain"},
        {"array error body", 400, "[1,2,3]", "application/json"},
        {"numeric error code", 409, "{\"error\":{\"code\":42,\"message\":\"Busy\"}}",
         "application/json"},
        {"empty body", 204, "", "application/json"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Each round sets the same prefix again, and the new reply takes the place of the previous
        // one; nothing is cleared between rows.
        server->forceReply("/api/v1/stores", row.status, row.body, row.contentType);
        const auto reply = client->get("/api/v1/stores");
        EXPECT_EQ(reply.status, row.status);
        EXPECT_EQ(reply.body, row.body);
        // The 204 reply has no body, so its content type is left unchecked.
        if (row.status != 204) {
            EXPECT_EQ(reply.contentType, row.contentType);
        }
    }
    EXPECT_EQ(client->get("/api/v1/tenants/memberships").status, 200) << "other paths untouched";

    // The longest prefix wins.
    server->forceReply("/api/v1/", 503, "{}");
    // The settings path matches both prefixes and gets 418 from the longer one, while the
    // memberships path matches only "/api/v1/" and gets 503.
    server->forceReply("/api/v1/pos/", 418, "{}");
    EXPECT_EQ(client->get("/api/v1/pos/settings").status, 418);
    EXPECT_EQ(client->get("/api/v1/tenants/memberships").status, 503);

    server->clearFaults();
    EXPECT_EQ(client->get("/api/v1/stores").status, 200);
    // Five requests from the loop, one to check other paths, two for the prefix rule and one after
    // clearing make 9. Adding a request to this test changes the number.
    EXPECT_EQ(server->requests().size(), 9u) << "faulted requests are still recorded";
}

TEST_F(DevBackofficeFaults, LatencyDelaysOnlyItsPrefix)
{
    server->setLatency("/api/v1/ims/", 400ms);
    // The steady clock can't jump when the system time is adjusted. Only a lower bound is checked,
    // so a slow machine doesn't fail the test.
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(client->get("/api/v1/ims/catalog/products").status, 200);
    EXPECT_GE(std::chrono::steady_clock::now() - begin, 400ms);

    // A delay longer than the client waits turns into a client time-out.
    server->setLatency("/api/v1/ims/", 3000ms);
    // The client waits 1 second against a delay of 3, so it gives up first: there is no response,
    // reported as status 0 with a read error.
    client->raw().set_read_timeout(1);
    const auto late = client->get("/api/v1/ims/inventory/balances");
    EXPECT_EQ(late.status, 0);
    EXPECT_EQ(late.error, httplib::Error::Read);
    // The longer wait goes back on the same client object, whose next request has to succeed. That
    // shows a timed-out read doesn't spoil the client for later use.
    client->raw().set_read_timeout(10);
    server->setLatency("/api/v1/ims/", 0ms);
    EXPECT_EQ(client->get("/api/v1/stores").status, 200);
}

TEST_F(DevBackofficeFaults, DroppedConnectionsCloseWithoutAReply)
{
    server->dropConnections("/api/v1/stores", true);
    const auto dropped = client->get("/api/v1/stores");
    EXPECT_EQ(dropped.status, 0);
    // Only the absence of success is checked, because a connection that closes early can surface
    // as more than one kind of client error.
    EXPECT_NE(dropped.error, httplib::Error::Success);
    EXPECT_EQ(client->get("/api/v1/pos/settings").status, 200);
    server->dropConnections("/api/v1/stores", false);
    EXPECT_EQ(client->get("/api/v1/stores").status, 200);
}

TEST_F(DevBackofficeFaults, DroppedRepliesTakeEffectWithoutAnAnswer)
{
    client->setHeader("X-Store-Id", "str_downtown");
    // The amounts agree with each other: one item at 4.50 plus 0.45 tax makes 4.95. The receipt id
    // is what the test later uses to find this sale among the orders.
    const Json sale = {
        {"receipt_id", "ORD-900001"},
        {"subtotal", 4.5},
        {"tax_amount", 0.45},
        {"total", 4.95},
        {"payment_method", "card"},
        {"items",
         Json::array({{{"product_id", "prd_001"}, {"price", "4.5000"}, {"quantity", 1}}})}};
    // Counts the listed orders with this receipt id; each comparison adds 0 or 1. A result of 2
    // would mean that a repeated post was booked as a second sale.
    const auto salesWith = [&](const std::string &receipt) {
        int n = 0;
        for (const Json &order : client->get("/api/v1/pos/orders").json())
            n += order["receipt_id"] == receipt;
        return n;
    };

    server->dropReplies("/api/v1/pos/orders", true);
    const auto dropped = client->post("/api/v1/pos/orders", sale);
    EXPECT_EQ(dropped.status, 0) << "no reply";
    EXPECT_NE(dropped.error, httplib::Error::Success);
    // Has to be off before the count, because listing the orders uses the same path as posting one
    // and its reply would be lost too.
    server->dropReplies("/api/v1/pos/orders", false);
    EXPECT_EQ(salesWith("ORD-900001"), 1) << "the sale was recorded";
    server->clearFaults();

    // The same body again is the same sale; through the admin API as well.
    BackofficeClient admin(*server);
    EXPECT_EQ(admin.post("/__admin/faults/drop-reply", {{"path_prefix", "/api/v1/pos/"}}).status,
              200);
    EXPECT_EQ(admin.get("/__admin/faults").json()["drop_reply"]["/api/v1/pos/"], true);
    EXPECT_EQ(client->post("/api/v1/pos/orders", sale).status, 0);
    // Clears the switch through the admin API, so the third post of the sale gets its answer. Two
    // replies were lost by then, yet the list must still hold one order with this receipt.
    EXPECT_EQ(admin.send("DELETE", "/__admin/faults", nullptr).status, 200);
    const auto again = client->post("/api/v1/pos/orders", sale);
    EXPECT_EQ(again.status, 201);
    EXPECT_EQ(salesWith("ORD-900001"), 1);
}

// Random faults: every request at 1, none at 0, and a seeded share that is the same on every
// run; each injected fault is counted by kind.
TEST_F(DevBackofficeFaults, RandomFaultsHitTheirShareAndAreCounted)
{
    // Each round: `n` requests under the prefix and one outside it, which is never faulted.
    const auto round = [&](int n) {
        // A status of 0 means no reply reached the client, so this counts the requests that were
        // faulted.
        int unanswered = 0;
        for (int i = 0; i < n; ++i)
            unanswered += client->get("/api/v1/stores").status == 0;
        EXPECT_EQ(client->get("/api/v1/pos/settings").status, 200);
        return unanswered;
    };
    using Kind = devbo::RandomFaultKind;

    server->setRandomFaults("/api/v1/stores",
                            {.probability = 1, .seed = 7, .kinds = {Kind::DropConnection}});
    EXPECT_EQ(round(5), 5);
    // The round sent six requests but the counter says 5: the one to the settings path lies
    // outside the prefix and isn't counted. Fields not named in the initialiser keep their
    // defaults and are compared as well.
    EXPECT_EQ(server->randomFaultCounts(),
              (devbo::RandomFaultCounts{.droppedConnections = 5, .requests = 5}));

    server->setRandomFaults("/api/v1/stores", {.probability = 0, .kinds = {}});
    EXPECT_EQ(round(5), 0) << "probability 0 switches the prefix off";

    // A seeded mid value: a stable share, split between the two kinds asked for.
    const auto seeded = [&] {
        // Brings the counters back to zero, which the totals below depend on; otherwise the
        // requests of earlier rounds would be added to the 60.
        server->clearFaults();
        server->setRandomFaults(
            "/api/v1/stores",
            {.probability = 0.3, .seed = 42, .kinds = {Kind::DropReply, Kind::DropConnection}});
        const int unanswered = round(60);
        const devbo::RandomFaultCounts counts = server->randomFaultCounts();
        // Both kinds leave the client without a reply, so the two counters together must equal
        // what the client itself saw.
        EXPECT_EQ(counts.droppedReplies + counts.droppedConnections, unanswered);
        EXPECT_EQ(counts.timeouts, 0);
        EXPECT_EQ(counts.requests, 60);
        return counts;
    };
    const devbo::RandomFaultCounts first = seeded();
    // Compares the whole count structure of two runs with equal settings and equally many
    // requests, so the share and its split between the kinds must both repeat.
    EXPECT_EQ(seeded(), first) << "the same seed draws the same faults";
    const long long faulted = first.droppedReplies + first.droppedConnections;
    // A probability of 0.3 over 60 requests averages 18 faults. The bounds accept 7 to 29, wide
    // enough not to depend on the exact sequence that the seed produces.
    EXPECT_GT(faulted, 6);
    EXPECT_LT(faulted, 30);
    EXPECT_GT(first.droppedReplies, 0);
    EXPECT_GT(first.droppedConnections, 0);

    server->clearFaults();
    EXPECT_EQ(server->randomFaultCounts(), devbo::RandomFaultCounts{});
    EXPECT_EQ(round(5), 0);
}

TEST_F(DevBackofficeFaults, RandomTimeoutsAnswerPastTheClientsWaitAndComeOverTheAdminApi)
{
    BackofficeClient admin(*server);
    struct Refused {
        const char *name;
        Json body;
    };
    // Each row breaks one rule on the settings and must be refused with 422. The last one shows
    // that the timeout kind needs a delay to go with it.
    for (const Refused &row : {
             Refused{"probability above 1", {{"probability", 1.5}}},
             Refused{"no kinds", {{"probability", 0.5}, {"kinds", Json::array()}}},
             Refused{"unknown kind", {{"probability", 0.5}, {"kinds", {"explode"}}}},
             Refused{"timeout without delay", {{"probability", 0.5}, {"kinds", {"timeout"}}}},
         }) {
        EXPECT_EQ(admin.post("/__admin/faults/random", row.body).status, 422) << row.name;
    }

    const auto set = admin.post("/__admin/faults/random", {{"path_prefix", "/api/v1/stores"},
                                                           {"probability", 1},
                                                           {"seed", 3},
                                                           {"delay_ms", 1500},
                                                           {"kinds", {"timeout"}}});
    ASSERT_EQ(set.status, 200);
    EXPECT_EQ(set.json()["random"]["/api/v1/stores"]["delay_ms"], 1500);

    // The injected delay is 1500 ms, so a 1-second wait is sure to end first. With the 10 seconds
    // restored below, the same delay would count as a slow but normal answer.
    client->raw().set_read_timeout(1);
    const auto late = client->get("/api/v1/stores");
    EXPECT_EQ(late.status, 0);
    EXPECT_EQ(late.error, httplib::Error::Read);
    client->raw().set_read_timeout(10);
    // Only the one request to the stores path fell under the prefix, so both numbers are 1; the
    // admin calls around it don't add to them.
    const Json injected = admin.get("/__admin/faults").json()["injected"];
    EXPECT_EQ(injected["timeout"], 1);
    EXPECT_EQ(injected["requests"], 1);
    // The reply to the DELETE already carries the new fault state, so the zeroed counter can be
    // read from it directly.
    EXPECT_EQ(admin.send("DELETE", "/__admin/faults", nullptr).json()["injected"]["timeout"], 0);
    EXPECT_EQ(client->get("/api/v1/stores").status, 200);
}

TEST_F(DevBackofficeFaults, RefusingAllConnectionsAndComingBackOnTheSamePort)
{
    const std::string url = server->baseUrl();
    server->refuseAll(true);
    const auto refused = client->get("/api/v1/stores");
    EXPECT_EQ(refused.status, 0);
    // A connection error means that no connection was made at all, unlike a dropped connection or
    // reply, where the client does reach the server first.
    EXPECT_EQ(refused.error, httplib::Error::Connection);
    server->refuseAll(false);
    // The address must not change, since the existing client keeps using the one it was created
    // with and is expected to work again.
    EXPECT_EQ(server->baseUrl(), url);
    EXPECT_EQ(client->get("/api/v1/stores").status, 200);
}

TEST_F(DevBackofficeFaults, AdminApiSwitchesFaultsAndReadsRequests)
{
    BackofficeClient admin(*server);
    // A forced reply can be given as a JSON value, sent in compact form as "[1,2]", or as raw text
    // with its own content type, as in the next call.
    EXPECT_EQ(admin
                  .post("/__admin/faults/reply", {{"path_prefix", "/api/v1/pos/settings"},
                                                  {"status", 500},
                                                  {"json", Json::array({1, 2})}})
                  .status,
              200);
    auto forced = client->get("/api/v1/pos/settings");
    EXPECT_EQ(forced.status, 500);
    EXPECT_EQ(forced.body, "[1,2]");

    admin.post("/__admin/faults/reply", {{"path_prefix", "/api/v1/stores"},
                                         {"status", 502},
                                         {"body", "Bad gateway"},
                                         {"content_type", "text/plain"}});
    forced = client->get("/api/v1/stores");
    EXPECT_EQ(forced.status, 502);
    EXPECT_EQ(forced.contentType, "text/plain");

    admin.post("/__admin/faults/drop", {{"path_prefix", "/api/v1/tenants"}});
    EXPECT_EQ(client->get("/api/v1/tenants/memberships").status, 0);

    const Json faults = admin.get("/__admin/faults").json();
    EXPECT_EQ(faults["replies"]["/api/v1/stores"]["status"], 502);
    EXPECT_EQ(faults["drop"]["/api/v1/tenants"], true);

    const Json recorded = admin.get("/__admin/requests").json();
    // The three are the settings, stores and memberships requests, in order of arrival. The last
    // had its connection dropped and is still listed.
    ASSERT_EQ(recorded.size(), 3u) << "admin calls are not recorded";
    EXPECT_EQ(recorded[0]["path"], "/api/v1/pos/settings");
    EXPECT_TRUE(recorded[0]["headers"]["authorization"].is_string());

    // Odd client bytes do not break the listing; odd admin input is a validation error.
    client->setHeader("X-Odd", "\xff\xfe");
    client->get("/api/v1/stores");
    client->clearHeaders();
    EXPECT_EQ(admin.get("/__admin/requests").status, 200);
    EXPECT_EQ(admin.post("/__admin/faults/latency", {{"delay_ms", "soon"}}).status, 422);

    EXPECT_EQ(admin.send("DELETE", "/__admin/faults", nullptr).status, 200);
    EXPECT_EQ(client->get("/api/v1/stores").status, 200);

    // Tokens and revocation for manual checks.
    const std::string token = admin.post("/__admin/tokens", {{"email", "single@vidivo.test"}})
                                  .json()
                                  .value("access_token", "");
    ASSERT_FALSE(token.empty());
    BackofficeClient single(*server);
    single.setToken(token);
    EXPECT_EQ(single.get("/api/v1/stores").status, 200);
    // One session was issued for this address, so exactly one is reported as revoked, and its
    // token gets 401 from then on.
    EXPECT_EQ(
        admin.post("/__admin/sessions/revoke", {{"email", "single@vidivo.test"}}).json()["revoked"],
        1);
    EXPECT_EQ(single.get("/api/v1/stores").status, 401);

    // Reset brings the seed back and forgets requests.
    client->patch("/api/v1/pos/settings", {{"pin_length", 6}});
    EXPECT_EQ(admin.post("/__admin/reset", Json::object()).status, 200);
    EXPECT_TRUE(admin.get("/__admin/requests").json().empty());
    // The client takes a new token after the reset and then reads the seeded PIN length of 4, not
    // the 6 patched in just before.
    client->setToken(server->issueToken("owner@vidivo.test"));
    EXPECT_EQ(client->get("/api/v1/pos/settings").json()["pin_length"], 4);
}

TEST_F(DevBackofficeFaults, AdminApiRefusesForAWhile)
{
    BackofficeClient admin(*server);
    EXPECT_EQ(admin.post("/__admin/faults/refuse", {{"duration_ms", 0}}).status, 422);
    // 202 says the request was accepted, not that refusal has begun. The loop below therefore
    // polls until a connection fails instead of expecting it at once.
    EXPECT_EQ(admin.post("/__admin/faults/refuse", {{"duration_ms", 1500}}).status, 202);
    bool sawRefusal = false;
    // Up to 100 tries with 10 ms pauses add up to about a second, which fits in the 1500 ms
    // window. The second loop pauses 50 ms, giving the server at least 5 seconds to come back.
    for (int i = 0; i < 100 && !sawRefusal; ++i) {
        sawRefusal = client->get("/api/v1/stores").error == httplib::Error::Connection;
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(sawRefusal);
    bool back = false;
    for (int i = 0; i < 100 && !back; ++i) {
        back = client->get("/api/v1/stores").status == 200;
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_TRUE(back);
}

TEST_F(DevBackofficeFaults, EventStreamPingsAndAnnouncesRevocation)
{
    const std::string token = server->issueToken("cashier@vidivo.test");
    EventStreamReader reader(*server, token);
    // Lines starting with a colon are comments in the event stream format and reach no event
    // handler. Waiting for one also guarantees that the head has arrived, so the status and
    // content type below are set.
    ASSERT_TRUE(reader.waitForText(": ping\n\n"));
    EXPECT_EQ(reader.status(), 200);
    EXPECT_EQ(reader.contentType(), "text/event-stream");
    EXPECT_EQ(server->openEventStreams(), 1);

    server->revokeSession(token);
    // The text is searched only after the stream has ended, so the revocation event has had every
    // chance to arrive. The newline before "event:" in the search makes sure it starts a line of
    // its own.
    ASSERT_TRUE(reader.waitForEnd());
    EXPECT_NE(reader.text().find("\nevent: session.revoked\n"), std::string::npos) << reader.text();
    BackofficeClient after(*server);
    after.setToken(token);
    EXPECT_EQ(after.get("/api/v1/stores").status, 401);
}

TEST_F(DevBackofficeFaults, TakeoverElsewhereRevokesTheStreamOfTheOldSession)
{
    BackofficeClient a(*server), b(*server);
    const std::string token = a.login("admin@vidivo.test", "register-a");
    EventStreamReader reader(*server, token);
    // The stream must be open before the second login. Otherwise the takeover could end the
    // session first, and the reader would get a refusal instead of the event.
    ASSERT_TRUE(reader.waitForText(": connected"));
    ASSERT_FALSE(
        b.login("admin@vidivo.test", "register-b", {{"take_over_existing_session", true}}).empty());
    ASSERT_TRUE(reader.waitForEnd());
    EXPECT_NE(reader.text().find("event: session.revoked\n"), std::string::npos);
}

TEST_F(DevBackofficeFaults, LogoutEndsItsStreamWithoutRevocationEvent)
{
    BackofficeClient a(*server);
    const std::string token = a.login("admin@vidivo.test", "register-a");
    EventStreamReader reader(*server, token);
    ASSERT_TRUE(reader.waitForText(": connected"));
    a.setToken(token);
    EXPECT_EQ(a.send("POST", "/api/v1/auth/logout", nullptr).status, 200);
    // Waiting for the end matters more here than in the tests above: that a word is missing proves
    // something only once the text is complete.
    ASSERT_TRUE(reader.waitForEnd());
    EXPECT_EQ(reader.text().find("session.revoked"), std::string::npos);
}

TEST_F(DevBackofficeFaults, EventStreamWithEndedTokenIs401)
{
    EventStreamReader reader(*server, "unknown");
    ASSERT_TRUE(reader.waitForEnd());
    EXPECT_EQ(reader.status(), 401);
}

TEST_F(DevBackofficeFaults, StopEndsOpenStreamsAndDelayedRequests)
{
    EventStreamReader first(*server, server->issueToken("cashier@vidivo.test"));
    EventStreamReader second(*server, server->issueToken("admin@vidivo.test"));
    ASSERT_TRUE(first.waitForText(": connected"));
    ASSERT_TRUE(second.waitForText(": connected"));
    server->setLatency("/api/v1/stores", 60s);
    auto delayed = std::async(std::launch::async, [this] { return client->get("/api/v1/stores"); });
    // Gives the delayed request time to reach the server, so that stop() finds it waiting there
    // along with the two open streams.
    std::this_thread::sleep_for(100ms);

    // Runs on another thread so that a hanging stop() shows up as a failed wait with a message.
    // The 15 seconds are far below the 60-second delay, so the stop can't pass by simply waiting
    // the request out.
    auto stopped = std::async(std::launch::async, [this] { server->stop(); });
    ASSERT_EQ(stopped.wait_for(15s), std::future_status::ready) << "stop() hangs on open streams";
    EXPECT_TRUE(first.waitForEnd());
    EXPECT_TRUE(second.waitForEnd());
    ASSERT_EQ(delayed.wait_for(5s), std::future_status::ready);
    // The interrupted request may end with an error status or with no reply, but it must not look
    // like a normal answer.
    EXPECT_NE(delayed.get().status, 200);

    // The same object starts again.
    server->start();
    BackofficeClient again(*server);
    again.setToken(server->issueToken("owner@vidivo.test"));
    EXPECT_EQ(again.get("/api/v1/pos/settings").status, 200);
}

TEST(DevBackofficeTls, CreatesTheCaOnceAndACertificateForTheHost)
{
    const fs::path dir = freshDir();
    devbo::Options options;
    options.tlsDir = dir.string();
    // Kept outside the blocks so that later servers can be compared with the files of the first.
    // Each block ends its server before the next one starts on the same directory.
    std::string ca, cert;
    {
        devbo::DevBackoffice server(options);
        server.start();
        EXPECT_EQ(server.baseUrl().rfind("https://127.0.0.1:", 0), 0u);
        EXPECT_EQ(server.caFile(), (dir / "ca.pem").string());
        BackofficeClient client(server); // verifies against ca.pem
        const auto reply = client.post("/api/v1/auth/login",
                                       {{"email", "owner@vidivo.test"}, {"password", "demo1234"}});
        EXPECT_EQ(reply.status, 200) << httplib::to_string(reply.error);
        ca = readFile(dir / "ca.pem");
        cert = readFile(dir / "server.pem");
        // Masks out everything but the group and other bits, so the check fails if anyone except
        // the owner has any right to the private key.
        EXPECT_EQ(fs::status(dir / "ca-key.pem").permissions() &
                      (fs::perms::group_all | fs::perms::others_all),
                  fs::perms::none);
        EXPECT_EQ(fs::status(dir / "server-key.pem").permissions() &
                      (fs::perms::group_all | fs::perms::others_all),
                  fs::perms::none);
    }
    {
        devbo::DevBackoffice server(options);
        server.start();
        EXPECT_EQ(readFile(dir / "ca.pem"), ca);
        EXPECT_EQ(readFile(dir / "server.pem"), cert) << "a fitting certificate is kept";
        // The 401 is the wanted result: no token was set, and receiving a status at all shows that
        // the TLS handshake with the kept certificate succeeded.
        EXPECT_EQ(BackofficeClient(server).get("/api/v1/stores").status, 401);
    }
    {
        options.host = "127.0.0.2";
        devbo::DevBackoffice server(options);
        server.start();
        // Only the server certificate is replaced when the host changes. The CA stays the same, so
        // clients that already trust it need no new file.
        EXPECT_EQ(readFile(dir / "ca.pem"), ca);
        EXPECT_NE(readFile(dir / "server.pem"), cert) << "a new certificate names the new host";
        BackofficeClient client(server);
        EXPECT_EQ(client.get("/api/v1/stores").status, 401);
    }
    {
        // A client that does not trust the development CA refuses the server.
        options.host = "127.0.0.1";
        devbo::DevBackoffice server(options);
        server.start();
        httplib::Client untrusting(server.baseUrl());
        untrusting.enable_server_certificate_verification(true);
        untrusting.set_ca_cert_path("/nonexistent-ca.pem");
        // The result converts to false when there is no response at all, so any HTTP status, even
        // an error, would fail this check.
        EXPECT_FALSE(untrusting.Get("/api/v1/stores"));
    }
    fs::remove_all(dir);
}

TEST_F(DevBackofficeFaults, DroppedConnectionsOverTls)
{
    const fs::path dir = freshDir();
    devbo::Options options;
    options.tlsDir = dir.string();
    // A second server with TLS beside the fixture's own. It is stopped explicitly before its
    // directory is removed.
    devbo::DevBackoffice tls(options);
    tls.start();
    tls.dropConnections("/api/", true);
    BackofficeClient c(tls);
    const auto dropped = c.get("/api/v1/stores");
    EXPECT_EQ(dropped.status, 0);
    tls.stop();
    fs::remove_all(dir);
}

TEST(DevBackofficeState, StateFileKeepsPinsPolicyAndSessions)
{
    const fs::path dir = freshDir();
    devbo::Options options;
    options.stateFile = (dir / "state.json").string();
    std::string token;
    {
        devbo::DevBackoffice server(options);
        server.start();
        BackofficeClient client(server);
        token = server.issueToken("owner@vidivo.test");
        client.setToken(token);
        // The PIN is set while the length is still the seeded 4. After the change to 6 and a
        // restart, this four-digit PIN is still expected to log in.
        ASSERT_EQ(client.post("/api/v1/auth/pin/set", {{"pin", "9090"}}).status, 200);
        ASSERT_EQ(client.patch("/api/v1/pos/settings", {{"pin_length", 6}}).status, 200);
    }
    // Read after the block has destroyed the first server, so the file is in its final state and
    // nothing is writing to it any more.
    const std::string saved = readFile(dir / "state.json");
    EXPECT_EQ(saved.find("9090"), std::string::npos) << "PINs are stored hashed";
    EXPECT_EQ(saved.find(token), std::string::npos) << "tokens are stored hashed";
    {
        devbo::DevBackoffice server(options);
        server.start();
        BackofficeClient client(server);
        // The token comes from the first server and none is issued here, so the settings request
        // works only if the session itself was restored from the file.
        client.setToken(token);
        EXPECT_EQ(client.get("/api/v1/pos/settings").json()["pin_length"], 6);
        const auto pin = client.post("/api/v1/auth/pin/login", {{"tenant_id", "tnt_vidivo_demo"},
                                                                {"user_id", "usr_owner"},
                                                                {"pin", "9090"},
                                                                {"device_id", "test-device-1"}});
        EXPECT_EQ(pin.status, 200) << pin.body;
    }
    fs::remove_all(dir);
}

} // namespace
