/*
 * Drives the upload service against a real local back office over TLS, with fakes for the clock,
 * the network state and the random source. A test queues rows, sets replies, calls start(),
 * reports the network as up and lets finishRun() carry the run to its end; it then compares three
 * records: attempts made, orders the server received and rows left in the table. The order
 * matters: rows and secrets must be in place before start(), which opens the database. The last
 * two tests check the retry rules as plain functions.
 */
#include "core/api/api_session_notifier.h"
#include "core/api/http_client.h"
#include "core/api/http_error.h"
#include "core/offline/is_online_notifier.h"
#include "core/offline/offline_data_protector.h"
#include "core/offline/offline_pending_count_notifier.h"
#include "core/offline/offline_queue.h"
#include "core/offline/offline_sync_service.h"
#include "core/offline/sealed_envelope.h"
#include "core/state/state_error.h"
#include "dev_backoffice/dev_backoffice.h"
#include "offline_fixture.h"
#include "support/test_support.h"

#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <map>

using namespace std::chrono_literals;
using json = nlohmann::ordered_json;

namespace
{

constexpr const char *kOrders = "/api/v1/pos/orders";
constexpr const char *kCreated = R"({"id":"ord_1","status":"completed"})";
// This body is expected word for word in the last_error of a refused row.
constexpr const char *kInvalid =
    R"({"error":{"code":"VALIDATION_FAILED","message":"items must not be empty"}})";

// Amounts that agree: 2 x 4.5 = 9.0, plus 0.9 tax gives 9.9.
std::string orderJson(const std::string &receiptId)
{
    return R"({"receipt_id":")" + receiptId +
           R"(","items":[{"product_id":"prd_001","quantity":2,"price":4.5}],"subtotal":9.0,)"
           R"("tax_amount":0.9,"total":9.9})";
}

// The sealed text with one character of its tag changed.
QString tampered(const QString &sealed)
{
    // The text is a prefix followed by Base64 of a small JSON object; the prefix is cut off before
    // decoding and put back unchanged.
    const qsizetype prefix = QStringLiteral("enc:v1:").size();
    const QByteArray inner =
        QByteArray::fromBase64(sealed.mid(prefix).toLatin1(), QByteArray::Base64UrlEncoding);
    json envelope = json::parse(inner.toStdString());
    std::string tag = envelope["m"];
    // An 'A' becomes 'B' and anything else becomes 'A', so the character differs whatever it was.
    // The first character carries six full bits of the tag, so the decoded bytes differ too.
    tag[0] = tag[0] == 'A' ? 'B' : 'A';
    envelope["m"] = tag;
    return sealed.left(prefix) + toBase64Url(QByteArray::fromStdString(envelope.dump()));
}

// Queued orders left by an earlier installation, a back office over TLS, and a register
// scope whose HTTP client gives up after 250 ms without traffic.
class SyncTest : public ::testing::Test
{
protected:
    // One back office serves the whole suite. Its certificate folder is made first, because the
    // server is given that path when it is built.
    static void SetUpTestSuite()
    {
        s_tlsDir = new QTemporaryDir;
        devbo::Options options;
        options.tlsDir = s_tlsDir->path().toStdString();
        s_backoffice = new devbo::DevBackoffice(options);
        s_backoffice->start();
    }
    static void TearDownTestSuite()
    {
        // The reverse of the set-up: the server goes before the folder with its TLS files.
        delete s_backoffice;
        delete s_tlsDir;
    }

    // The server outlives the single test, so forced replies, delays and recorded requests have to
    // be cleared before the next one.
    void SetUp() override { bo().reset(); }

    static devbo::DevBackoffice &bo() { return *s_backoffice; }

    QString dbPath() const { return QDir(dir.path()).filePath(QStringLiteral("pos_offline.db")); }

    // Plain rows, oldest first in the given order.
    void queue(const std::vector<std::string> &receiptIds)
    {
        std::vector<std::pair<std::string, QString>> rows;
        for (const std::string &id : receiptIds)
            rows.emplace_back(id, QString::fromStdString(orderJson(id)));
        queueTexts(rows);
    }

    // Rows with the given order texts (plain or sealed), oldest first in the given order.
    void queueTexts(const std::vector<std::pair<std::string, QString>> &rows)
    {
        // Written as a version 1 file, so each start() also passes through the upgrade and the
        // sealing of plain rows.
        RawDatabase db(dbPath());
        db.exec("CREATE TABLE IF NOT EXISTS pending_orders (receipt_id TEXT PRIMARY KEY, "
                "order_data TEXT NOT NULL, created_at TEXT NOT NULL)");
        db.exec("PRAGMA user_version = 1");
        // Starting at 10 keeps the minutes at two digits, so the times sort correctly as text:
        // 09:10, 09:11 and so on.
        int minute = 10;
        for (const auto &[id, text] : rows) {
            // The text is pasted between single quotes, so the rows given by a test must not
            // contain one.
            db.exec("INSERT INTO pending_orders VALUES ('" + id + "', '" + text.toStdString() +
                    "', '2025-06-01T09:" + std::to_string(minute++) + ":00.000')");
        }
    }

    // Starts the program: scope, client, signed-in session. A client that does not trust the
    // back office's CA fails every TLS handshake.
    void start(bool signedIn = true, bool trustBackOffice = true)
    {
        run = std::make_unique<ProgramRun>(dir.path(), secrets);
        AppScope &scope = run->scope;
        auto &session = scope.get<ApiSessionNotifier>();
        const QString ca = trustBackOffice ? QString::fromStdString(bo().caFile()) : QString();
        // Provided before the sync service is fetched, so that uploads go through this client with
        // its short time-out and chosen CA.
        scope.provide<HttpClient>(std::make_unique<HttpClient>(
            HttpClientConfig{QString::fromStdString(bo().baseUrl()), ca}, session, 250ms));
        if (signedIn)
            signIn();
        count = &scope.get<OfflinePendingCountNotifier>();
        // Waiting for the first count also waits for the database to be opened, so later checks
        // start from a settled state.
        ASSERT_TRUE(waitUntil([&] { return count->state().hasData(); }));
        sync = &scope.get<OfflineSyncService>();
        // The signal comes before the request is sent, so beforeUpload can still choose the reply
        // for that very upload. The attempt is recorded first; its number therefore starts at 1
        // and runs on across orders, not per order.
        QObject::connect(sync, &OfflineSyncService::uploadStarting, sync,
                         [this](const QString &receiptId) {
                             attempts.push_back(receiptId.toStdString());
                             if (beforeUpload)
                                 beforeUpload(receiptId.toStdString(), int(attempts.size()));
                         });
    }

    // A full session with company and store, which is what an upload needs. Setting it while
    // online starts a run.
    void signIn()
    {
        run->scope.get<ApiSessionNotifier>().set(
            ApiSession(QString::fromStdString(bo().issueToken("owner@vidivo.test")),
                       QStringLiteral("usr_owner"), QStringLiteral("tnt_vidivo_demo"),
                       QStringLiteral("cmp_vidivo_retail"), QStringLiteral("str_downtown")));
    }

    void goOnline() { run->connectivity->report({ConnectionKinds::Ethernet}); }
    void goOffline() { run->connectivity->report({ConnectionKinds::None}); }

    // Runs the event loop until the run ends, passing every back-off wait on the fake clock.
    void finishRun()
    {
        // Expects the run to be going already, as it is right after goOnline(). If no run is
        // going, the loop ends at once.
        for (;;) {
            // Stops at whichever comes first, the end of the run or a wait on the fake clock,
            // which does not pass by itself.
            ASSERT_TRUE(waitUntil(
                [&] { return !sync->isSyncing() || run->clock->pendingSleepers() > 0; }, 20s));
            if (!sync->isSyncing())
                break;
            // No back-off wait is longer than 60 s, so one step passes any of them.
            run->clock->advance(60s);
        }
    }

    // What reached the server, in order of arrival. It can be shorter than attempts, for example
    // when the TLS handshake fails.
    std::vector<std::string> postedReceipts() const
    {
        std::vector<std::string> ids;
        for (const devbo::RecordedRequest &r : bo().requests()) {
            if (r.method == "POST" && r.path == kOrders)
                ids.push_back(json::parse(r.body).value("receipt_id", ""));
        }
        return ids;
    }

    std::vector<QStringList> table()
    {
        return RawDatabase(dbPath()).rows(
            "SELECT receipt_id, status, last_error FROM pending_orders ORDER BY receipt_id");
    }

    // The waits the service asked the fake clock for, in milliseconds, in the order it asked.
    std::vector<qint64> waits() const
    {
        std::vector<qint64> out;
        for (const auto wait : run->clock->sleepRequests())
            out.push_back(wait.count());
        return out;
    }

    QString orderData(const std::string &receiptId)
    {
        return RawDatabase(dbPath()).value("SELECT order_data FROM pending_orders WHERE "
                                           "receipt_id = '" +
                                           receiptId + "'");
    }

    // Declared before the run, so it is destroyed after it and the folder outlives the program's
    // database.
    QTemporaryDir dir;
    QMap<QString, QString> secrets; // the secure store's content at start
    std::unique_ptr<ProgramRun> run;
    OfflinePendingCountNotifier *count = nullptr;
    OfflineSyncService *sync = nullptr;
    std::vector<std::string> attempts;
    // May be left empty. It runs inside the service's signal, so a change of network state made
    // here takes effect in the middle of a run.
    std::function<void(const std::string &receiptId, int attempt)> beforeUpload;

    static inline QTemporaryDir *s_tlsDir = nullptr;
    static inline devbo::DevBackoffice *s_backoffice = nullptr;
};

} // namespace

TEST_F(SyncTest, AcceptedRowsLeaveTheQueueAndARefusedRowIsMarkedFailed)
{
    queue({"A", "B", "C"});
    start();
    EXPECT_EQ(count->state().value(), 3);
    // The reply is set anew for each row: A gets 201, B gets 422 and C gets 200, so both success
    // statuses are covered and a refusal sits between them.
    beforeUpload = [](const std::string &id, int) {
        if (id == "B")
            bo().forceReply(kOrders, 422, kInvalid);
        else
            bo().forceReply(kOrders, id == "A" ? 201 : 200, kCreated);
    };
    LogCapture log;

    goOnline();
    // The run starts within the connectivity report itself, before the event loop turns.
    EXPECT_TRUE(sync->isSyncing());
    finishRun();

    EXPECT_EQ(postedReceipts(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(table(), (std::vector<QStringList>{
                           {"B", "failed",
                            QStringLiteral("Server rejected the order with status 422: ") +
                                QString::fromLatin1(kInvalid)}}));
    // The count is loaded again after the run, so it may be without data for a moment.
    ASSERT_TRUE(waitUntil([&] { return count->state().hasData(); }));
    EXPECT_EQ(count->state().value(), 1);
    EXPECT_TRUE(log.joined().contains("Failed to sync offline order B: "));
    // A refusal is final, so there was no back-off wait.
    EXPECT_TRUE(run->clock->sleepRequests().isEmpty());

    // Each upload is the stored body exactly, with the session and no approval header.
    for (const devbo::RecordedRequest &r : bo().requests()) {
        if (r.path != kOrders)
            continue;
        const std::string id = json::parse(r.body)["receipt_id"];
        EXPECT_EQ(json::parse(r.body), json::parse(orderJson(id)));
        EXPECT_EQ(r.headers.count("x-approval-request-id"), 0u);
        // Searching backwards from position 0 can match at the start alone, so this tests for a
        // leading "Bearer ".
        EXPECT_EQ(r.headers.at("authorization").rfind("Bearer ", 0), 0u);
    }
}

// 202 is a success in HTTP terms but does not say that the order was stored, so the row is kept as
// failed and not deleted.
TEST_F(SyncTest, OtherSuccessStatusesAreRefusals)
{
    queue({"A"});
    bo().forceReply(kOrders, 202, R"({"queued":true})");
    start();
    LogCapture log;
    goOnline();
    finishRun();
    // The text ends at the status; the reply's body is not added here, unlike for the 422 above.
    EXPECT_EQ(table(), (std::vector<QStringList>{
                           {"A", "failed", "Server rejected the order with status 202"}}));
    EXPECT_TRUE(log.joined().contains(
        "Server rejected offline order A: Server rejected the order with status 202"));
}

// The status alone decides. Keeping the row because the body cannot be parsed would mean sending
// an accepted order twice.
TEST_F(SyncTest, AnAcceptedOrderWhoseReplyIsNotJsonStillLeavesTheQueue)
{
    queue({"A"});
    bo().forceReply(kOrders, 201, "created", "text/plain");
    start();
    goOnline();
    finishRun();
    EXPECT_TRUE(table().empty());
}

TEST_F(SyncTest, TimeOutsAreRetriedWithGrowingWaits)
{
    queue({"A", "B"});
    bo().forceReply(kOrders, 201, kCreated);
    bo().setLatency(kOrders, 1500ms); // well past the client's 250 ms
    start();
    // The first two attempts run into the 250 ms limit. The delay is lifted just before the third,
    // so A goes through then and B needs no retry.
    beforeUpload = [](const std::string &, int attempt) {
        if (attempt == 3)
            bo().setLatency(kOrders, 0ms);
    };
    LogCapture log;
    goOnline();
    finishRun();

    EXPECT_EQ(attempts, (std::vector<std::string>{"A", "A", "A", "B"}));
    EXPECT_TRUE(table().empty());
    const std::vector<qint64> w = waits();
    // Two waits for three attempts. The jitter is not scripted here, so ranges are checked: 2 s
    // and 4 s, each give or take half a second.
    ASSERT_EQ(w.size(), 2u);
    EXPECT_GE(w[0], 1500);
    EXPECT_LE(w[0], 2500);
    EXPECT_GE(w[1], 3500);
    EXPECT_LE(w[1], 4500);
    EXPECT_EQ(log.joined().count("Transient sync error. Retrying order A in "), 2);
    EXPECT_EQ(log.joined().count("Failed to sync offline order A: "), 2);
    ASSERT_TRUE(waitUntil([&] { return count->state().hasData(); }));
    EXPECT_EQ(count->state().value(), 0);
}

TEST_F(SyncTest, BackOffDoublesToTheCapWithJitterAndResetsAfterASuccess)
{
    queue({"A", "B"});
    bo().forceReply(kOrders, 503, R"({"error":{"code":"UNAVAILABLE","message":"down"}})");
    start();
    // r per retry: the wait is delay + (r - 0.5) s, truncated to whole milliseconds.
    run->random->scriptedDoubles = {0.0, 0.999, 0.5, 0.25, 0.0, 0.9999, 0.0, 0.3477};
    // Attempts are counted across orders: A uses 1 to 8, so 9 is B's first attempt, which fails
    // with 500, and 10 is its second, which succeeds.
    beforeUpload = [](const std::string &id, int attempt) {
        if (id == "A" && attempt == 8)
            bo().forceReply(kOrders, 201, kCreated); // after seven 503s
        if (id == "B")
            bo().forceReply(kOrders, attempt == 9 ? 500 : 201, kCreated);
    };
    LogCapture log;
    goOnline();
    finishRun();

    EXPECT_EQ(waits(), (std::vector<qint64>{1500, 4499, 8000, 15750, 31500, 60000, 59500, 1847}))
        << "2, 4, 8, 16, 32, 60, 60 s for A; B starts again at 2 s";
    // The logged seconds keep at least one decimal and drop further zeros: 1.5, 60.0, 1.847.
    EXPECT_TRUE(log.joined().contains("Transient sync error. Retrying order A in 1.5s..."));
    EXPECT_TRUE(log.joined().contains("Transient sync error. Retrying order A in 60.0s..."));
    EXPECT_TRUE(log.joined().contains("Transient sync error. Retrying order A in 59.5s..."));
    EXPECT_TRUE(log.joined().contains("Transient sync error. Retrying order B in 1.847s..."));
    EXPECT_TRUE(table().empty());
}

TEST_F(SyncTest, GoingOfflineDuringAWaitEndsTheRunQuietly)
{
    queue({"A", "B"});
    bo().forceReply(kOrders, 503, "{}");
    start();
    // Attached after start(), so the first loading of the count is not included.
    SignalCounter countChanges(count, &Notifier::stateChanged);
    goOnline();
    // One sleeper means that A's first attempt got its 503 and the service is now in the back-off
    // wait.
    ASSERT_TRUE(waitUntil([&] { return run->clock->pendingSleepers() == 1; }));
    goOffline();
    // The first wait is at most 2.5 s, so 5 s ends it. The service then finds itself offline and
    // stops without a second attempt.
    run->clock->advance(5s);
    ASSERT_TRUE(waitUntil([&] { return !sync->isSyncing(); }));

    EXPECT_EQ(postedReceipts(), (std::vector<std::string>{"A"}));
    EXPECT_EQ(table(),
              (std::vector<QStringList>{{"A", "pending", kNull}, {"B", "pending", kNull}}));
    EXPECT_EQ(countChanges.count(), 0) << "a run cut short leaves the count alone";

    // Back online: a new run sends everything.
    bo().forceReply(kOrders, 201, kCreated);
    goOnline();
    finishRun();
    EXPECT_TRUE(table().empty());
    ASSERT_TRUE(waitUntil([&] { return count->state().hasData() && count->state().value() == 0; }));
}

TEST_F(SyncTest, AStaleCountAfterGoingOfflineBetweenRows)
{
    queue({"A", "B"});
    bo().forceReply(kOrders, 201, kCreated);
    start();
    // The network goes down after A's own check has passed, so A is still sent and accepted; B is
    // stopped by the check before its turn.
    beforeUpload = [this](const std::string &id, int) {
        if (id == "A")
            goOffline(); // after A's check, before B's
    };
    SignalCounter countChanges(count, &Notifier::stateChanged);
    goOnline();
    finishRun();
    EXPECT_EQ(postedReceipts(), (std::vector<std::string>{"A"}));
    EXPECT_EQ(table(), (std::vector<QStringList>{{"B", "pending", kNull}}));
    EXPECT_EQ(countChanges.count(), 0);
    // A has left the table, yet the shown count still includes it, because a run cut short does
    // not load the count again.
    EXPECT_EQ(count->state().value(), 2) << "the count from before the run";
}

TEST_F(SyncTest, OverlappingCallsMakeOneRun)
{
    queue({"A", "B"});
    bo().forceReply(kOrders, 201, kCreated);
    start();
    SignalCounter syncingChanges(sync, &OfflineSyncService::isSyncingChanged);

    goOnline(); // the first run
    ASSERT_TRUE(sync->isSyncing());
    // Called while the first run is going. It neither joins nor queues a second run, and each
    // order is posted once.
    auto second = sync->syncAll();
    EXPECT_TRUE(second.isReady()) << "the second call returns at once";
    sync->requestSync(); // "Sync now" while the run goes
    finishRun();
    EXPECT_EQ(postedReceipts(), (std::vector<std::string>{"A", "B"}));
    // One change to syncing and one back; a second run would have made four.
    EXPECT_EQ(syncingChanges.count(), 2);
    EXPECT_FALSE(sync->isSyncing());
}

// No file is prepared, so start() creates an empty one.
TEST_F(SyncTest, AnEmptyQueueSendsNothingAndLeavesTheCount)
{
    start();
    SignalCounter countChanges(count, &Notifier::stateChanged);
    goOnline();
    finishRun();
    EXPECT_TRUE(postedReceipts().empty());
    EXPECT_EQ(countChanges.count(), 0);
}

TEST_F(SyncTest, UnreadableRowsAreMarkedFailedAndTheOthersStillGo)
{
    // The device key goes into the secure store and opens C's envelope and F. The other key stands
    // for an earlier key that the device no longer has.
    const QByteArray deviceKey(SealedEnvelope::kKeySize, '\x42');
    const QByteArray otherKey(SealedEnvelope::kKeySize, '\x24');
    const QByteArray nonce(SealedEnvelope::kNonceSize, '\x07');
    secrets[OfflineDataProtector::keyName()] = toBase64Url(deviceKey);
    // A is plain and good, B is sealed under the other key, C has a changed tag, D has the prefix
    // but no valid content, E is plain text that is cut-off JSON, and F is sealed and good. The
    // good rows stand first and last, so F shows that the bad ones do not stop the run.
    const std::vector<std::pair<std::string, QString>> rows = {
        {"A", QString::fromStdString(orderJson("A"))},
        {"B", SealedEnvelope::seal(otherKey, nonce, QString::fromStdString(orderJson("B")))},
        {"C",
         tampered(SealedEnvelope::seal(deviceKey, nonce, QString::fromStdString(orderJson("C"))))},
        {"D", QStringLiteral("enc:v1:***")},
        {"E", QStringLiteral(R"({"receipt_id":"E","items":[)")},
        {"F", SealedEnvelope::seal(deviceKey, nonce, QString::fromStdString(orderJson("F")))},
    };
    queueTexts(rows);
    bo().forceReply(kOrders, 201, kCreated);
    start();
    LogCapture log;
    goOnline();
    finishRun();

    EXPECT_EQ(postedReceipts(), (std::vector<std::string>{"A", "F"}));
    const QString unopened = QStringLiteral("The stored order cannot be opened: ");
    const std::vector<QStringList> left = table();
    ASSERT_EQ(left.size(), 4u);
    EXPECT_EQ(left[0], (QStringList{"B", "failed",
                                    unopened + "Offline transaction data failed authentication."}));
    EXPECT_EQ(left[1], (QStringList{"C", "failed",
                                    unopened + "Offline transaction data failed authentication."}));
    // For D the first two columns and the start of the message are checked, leaving the exact
    // reason open.
    EXPECT_EQ(left[2].mid(0, 2), (QStringList{"D", "failed"}));
    EXPECT_TRUE(left[2][2].startsWith(unopened)) << left[2][2].toStdString();
    // E opens without trouble, so it fails at the later check that the text is JSON.
    EXPECT_EQ(left[3], (QStringList{"E", "failed", "The stored order is not JSON."}));
    // Kept as they were, for whoever can still read them.
    EXPECT_EQ(orderData("B"), rows[1].second);
    EXPECT_EQ(orderData("C"), rows[2].second);
    EXPECT_EQ(orderData("D"), rows[3].second);
    EXPECT_TRUE(orderData("E").startsWith("enc:v1:")) << "sealed at start like any plain row";
    EXPECT_TRUE(log.joined().contains(
        "Failed to sync offline order B: The stored order cannot be opened: Offline transaction "
        "data failed authentication."));
    EXPECT_TRUE(log.joined().contains("Failed to sync offline order E: The stored order is not "
                                      "JSON."));
    ASSERT_TRUE(waitUntil([&] { return count->state().hasData(); }));
    EXPECT_EQ(count->state().value(), 4) << "failed rows still count";

    // Failed rows are never sent again.
    runTask(sync->syncAll());
    EXPECT_EQ(postedReceipts(), (std::vector<std::string>{"A", "F"}));
}

TEST_F(SyncTest, AnUnusableDeviceKeyFailsTheRunAndChangesNothing)
{
    // The stored key is damaged: no row can be judged, so none is marked or sent.
    secrets[OfflineDataProtector::keyName()] = QStringLiteral("c2hvcnQ");
    // The row is sealed already, so opening the file does not need the key and start() succeeds.
    // The damaged key shows up in the run.
    queueTexts({{"A", SealedEnvelope::seal(QByteArray(SealedEnvelope::kKeySize, '\x42'),
                                           QByteArray(SealedEnvelope::kNonceSize, '\x07'),
                                           QString::fromStdString(orderJson("A")))}});
    bo().forceReply(kOrders, 201, kCreated);
    start();
    LogCapture log;
    goOnline();
    finishRun();
    EXPECT_TRUE(postedReceipts().empty());
    // The run started by the network report has no caller to hand the error to, so it is logged.
    // The direct call below gets the same failure as an exception.
    EXPECT_TRUE(log.joined().contains("Failed to sync offline orders: " +
                                      OfflineDataProtector::invalidKeyMessage()));
    EXPECT_EQ(table(), (std::vector<QStringList>{{"A", "pending", kNull}}));
    EXPECT_THROW(runTask(sync->syncAll()), StateError);
    // The flag must be cleared when a run ends by exception as well, or no later run could start.
    EXPECT_FALSE(sync->isSyncing());
}

TEST_F(SyncTest, TlsFailuresAreRetriedAndTheRowStaysPending)
{
    // Kept pending rather than marked failed: an untrusted certificate (a proxy, a wrong clock,
    // a renewed server certificate) says nothing about the order.
    queue({"A"});
    start(/*signedIn=*/true, /*trustBackOffice=*/false);
    LogCapture log;
    goOnline();
    ASSERT_TRUE(waitUntil([&] { return run->clock->pendingSleepers() == 1; }));
    run->clock->advance(60s);
    // Waits for both conditions: the second attempt has been made and the service is in the wait
    // after it, so going offline next falls within that wait.
    ASSERT_TRUE(
        waitUntil([&] { return attempts.size() == 2 && run->clock->pendingSleepers() == 1; }));
    goOffline();
    run->clock->advance(60s);
    ASSERT_TRUE(waitUntil([&] { return !sync->isSyncing(); }));

    // Two attempts but nothing received: the handshake fails before a request is sent.
    EXPECT_EQ(attempts, (std::vector<std::string>{"A", "A"}));
    EXPECT_TRUE(postedReceipts().empty());
    EXPECT_EQ(table(), (std::vector<QStringList>{{"A", "pending", kNull}}));
    EXPECT_EQ(log.joined().count("Transient sync error. Retrying order A in "), 2);
}

TEST_F(SyncTest, OrdersWaitForASessionInsteadOfBeingRefused)
{
    queue({"A"});
    bo().forceReply(kOrders, 201, kCreated);
    start(/*signedIn=*/false);
    goOnline();
    // Without a session the run ends without an upload, so the row keeps its pending status.
    finishRun();
    EXPECT_TRUE(postedReceipts().empty());
    EXPECT_EQ(table(), (std::vector<QStringList>{{"A", "pending", kNull}}));

    // A 401 (an ended session) leaves the row for later as well.
    bo().forceReply(kOrders, 401, R"({"error":{"code":"UNAUTHORIZED","message":"expired"}})");
    signIn(); // a session while online starts a run
    finishRun();
    // One post: a 401 is not retried within the run and does not mark the row failed.
    EXPECT_EQ(postedReceipts(), (std::vector<std::string>{"A"}));
    EXPECT_EQ(table(), (std::vector<QStringList>{{"A", "pending", kNull}}));

    bo().forceReply(kOrders, 201, kCreated);
    // Setting a session again is enough to start the next run; the network state does not have to
    // change.
    signIn();
    finishRun();
    EXPECT_TRUE(table().empty());
}

TEST_F(SyncTest, OrdersWaitForTheStoreOfAMultiStoreSignIn)
{
    // The back office answers for itself: an order without a store would be refused for good.
    queue({"A", "B"});
    start(/*signedIn=*/false);
    goOnline();
    finishRun();

    // An e-mail sign-in with several stores: a session without a store until one is confirmed.
    auto &session = run->scope.get<ApiSessionNotifier>();
    // Company and store are left out, which is the state between signing in and choosing a store.
    const ApiSession signedIn(QString::fromStdString(bo().issueToken("cashier@vidivo.test")),
                              QStringLiteral("usr_cashier"), QStringLiteral("tnt_vidivo_demo"));
    session.set(signedIn);
    finishRun();
    runTask(sync->syncAll()); // "Sync now" before the store is chosen
    // Not even uploadStarting was emitted, so the run stopped before reaching a row.
    EXPECT_TRUE(attempts.empty());
    EXPECT_TRUE(postedReceipts().empty());
    EXPECT_EQ(table(),
              (std::vector<QStringList>{{"A", "pending", kNull}, {"B", "pending", kNull}}));

    // The store arrives: the queue goes, to that store.
    session.set(
        signedIn.copyWith(QStringLiteral("cmp_vidivo_retail"), QStringLiteral("str_harbour")));
    // Adding the store to the session starts the run at once, with no call to syncAll.
    EXPECT_TRUE(sync->isSyncing());
    finishRun();
    EXPECT_EQ(postedReceipts(), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(table().empty());
    for (const devbo::RecordedRequest &r : bo().requests()) {
        if (r.path == kOrders) {
            EXPECT_EQ(r.headers.at("x-store-id"), "str_harbour");
        }
    }
}

TEST(SyncRules, WhichFailuresAreRetried)
{
    // Wraps the error in an exception_ptr, the form in which the rule takes it. Failures without a
    // reply have no status.
    const auto http = [](HttpErrorKind kind, std::optional<int> status) {
        return std::make_exception_ptr(
            HttpError(kind, status, nullptr, QNetworkReply::NoError, {}));
    };
    // Retried are time-outs, connection errors, 408 and the 5xx statuses, which say nothing about
    // the order itself. Other 4xx replies, a cancelled request and an unclassified HTTP error are
    // not. An exception that is no HTTP error, such as a full disk, counts as passing.
    const struct {
        const char *name;
        std::exception_ptr error;
        bool transient;
    } cases[] = {
        {"time-out", http(HttpErrorKind::Timeout, std::nullopt), true},
        {"connection error", http(HttpErrorKind::ConnectionError, std::nullopt), true},
        {"408", http(HttpErrorKind::BadResponse, 408), true},
        {"500", http(HttpErrorKind::BadResponse, 500), true},
        {"503", http(HttpErrorKind::BadResponse, 503), true},
        {"422", http(HttpErrorKind::BadResponse, 422), false},
        {"404", http(HttpErrorKind::BadResponse, 404), false},
        {"cancelled", http(HttpErrorKind::Cancelled, std::nullopt), false},
        {"other without reply", http(HttpErrorKind::Other, std::nullopt), false},
        {"not an HTTP failure", std::make_exception_ptr(std::runtime_error("disk full")), true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(OfflineSyncService::isTransientError(c.error), c.transient) << c.name;
}

TEST(SyncRules, RetryWaitsStayWithinOneToSixtySeconds)
{
    // The wait is delay + (random - 0.5) s, held between 1 and 60 s and truncated to whole
    // milliseconds. Delay 2 with 0.99999 gives 2.49999 s, so 2499. Delay 1 with 0.0 gives 0.5 s,
    // raised to 1000. Delay 60 with 0.99999 and delay 120 with 0.5 are both cut to 60000.
    const struct {
        int delay;
        double random;
        qint64 ms;
    } cases[] = {
        {2, 0.0, 1500},   {2, 0.5, 2000},       {2, 0.3477, 1847}, {2, 0.99999, 2499},
        {60, 0.0, 59500}, {60, 0.99999, 60000}, {1, 0.0, 1000},    {120, 0.5, 60000},
    };
    for (const auto &c : cases)
        EXPECT_EQ(OfflineSyncService::retryWait(c.delay, c.random).count(), c.ms)
            << c.delay << " s, r = " << c.random;
}
