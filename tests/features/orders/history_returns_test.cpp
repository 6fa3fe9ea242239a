/*
 * Drives the order details and partial refund controllers against the shared test back office,
 * then checks the requests recorded there, the message bar and the jobs given to the fake printer.
 * The HistoryTest fixture signs in, waits for the history to load and clears the request log, so
 * request counts cover just what happens afterwards. Approvals come from a fake prompt that must
 * be given its answer before a refund is submitted. Server failures are staged by forcing a reply
 * or a delay on one path.
 */
#include "core/api/api_session_notifier.h"
#include "core/api/http_client.h"
#include "core/messages/message_bar_notifier.h"
#include "core/platform/fakes/fake_platform.h"
#include "core/platform/fakes/fake_print_service.h"
#include "core/state/app_scope.h"
#include "core/state/operation.h"
#include "features/orders/models/partial_refund_rules.h"
#include "features/orders/presentation/order_details_controller.h"
#include "features/orders/presentation/partial_refund_controller.h"
#include "features/orders/providers/order_history_notifier.h"
#include "features/orders/providers/sync_conflicts_notifier.h"
#include "features/pos/providers/approval_prompt.h"
#include "support/fake_approval_prompt.h"
#include "support/shared_backoffice.h"
#include "support/test_support.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using json = nlohmann::ordered_json;

namespace
{

constexpr const char *kConflicts = "/api/v1/pos/orders/conflicts";
constexpr const char *kResolve = "/api/v1/pos/orders/conflicts/cnf_0001/resolve";
constexpr const char *kRefunds = "/api/v1/pos/orders/ORD-612001/refunds";

// Counts exact matches of method and path in the back office's request log; each match adds 1
// through the bool-to-int conversion. The log is shared by the whole program, so a count is only
// meaningful relative to the last time it was cleared.
int requestsTo(const char *method, const std::string &path)
{
    int n = 0;
    for (const auto &r : sharedBackoffice().requests())
        n += r.method == method && r.path == path;
    return n;
}

// A signed-in register of the Downtown store with its history loaded.
class HistoryTest : public ::testing::Test
{
protected:
    // The order matters: the shared back office is reset first, then the fakes, the back office
    // connection and the prompt go into the scope, and only then is the session set, because the
    // history load that follows needs all of them.
    void SetUp() override
    {
        sharedBackoffice().reset();
        fakes = installFakePlatform(scope);
        useSharedBackoffice(scope);
        prompt = scope.provide<ApprovalPrompt>(std::make_unique<FakeApprovalPrompt>());
        scope.get<ApiSessionNotifier>().set(
            ApiSession(QString::fromStdString(
                           sharedBackoffice().issueToken("cashier@vidivo.test", "str_downtown")),
                       QStringLiteral("usr_cashier"), QStringLiteral("tnt_vidivo_demo"),
                       QStringLiteral("cmp_vidivo_retail"), QStringLiteral("str_downtown")));
        // An assertion, not an expectation: a failure here keeps the test body from running, which
        // is why tests may dereference historyOrder("ORD-612001") without a check.
        ASSERT_TRUE(waitUntil([&] { return historyOrder("ORD-612001").has_value(); },
                              std::chrono::seconds(20)));
        // Removes the requests made while signing in and loading, so that tests can expect exact
        // counts.
        sharedBackoffice().clearRequests();
    }

    // Searches the loaded history from the front and returns a copy of the order, which does not
    // change when the history is reloaded. An empty result also covers a history that has not
    // arrived yet, so this can serve as a wait condition.
    std::optional<Order> historyOrder(const char *id)
    {
        for (const Order &o : scope.get<OrderHistoryNotifier>().state()) {
            if (o.id() == QLatin1String(id))
                return o;
        }
        return std::nullopt;
    }
    MessageBarNotifier &bar() { return scope.get<MessageBarNotifier>(); }

    // A real approval for a return of `order`, given by the owner's PIN.
    QString approvalFor(const Order &order, const json &proposal)
    {
        // Asks the back office for the approval over HTTP and runs the task to its end. The
        // proposal should be the body that the refund will send, since the controller's own
        // approval request is expected to carry that same body.
        const auto id = runTask(requestSupervisorAuthorization(
            scope.get<HttpClient>(),
            ApprovalRequest{QStringLiteral("Authorize partial return refund"),
                            QStringLiteral("pos.sale.refund"), QStringLiteral("pos_order"),
                            order.id(), proposal},
            QStringLiteral("1111")));
        // An expectation rather than an assertion, because the assertion macros return without a
        // value and cannot be used in a function that returns one. On failure the caller gets an
        // empty string.
        EXPECT_TRUE(id);
        return id.value_or(QString());
    }

    AppScope scope;
    FakePlatform fakes;
    // Not owned: the scope received the object in SetUp, and this pointer is kept so tests can
    // queue answers and read the requests.
    FakeApprovalPrompt *prompt = nullptr;
};

} // namespace

TEST_F(HistoryTest, ConflictsAreReadOnceAndAnyFailureIsAnEmptyList)
{
    auto &conflicts = scope.get<SyncConflictsNotifier>();
    ASSERT_TRUE(waitUntil([&] { return conflicts.hasValue(); }));
    ASSERT_EQ(conflicts.state().value()->size(), 1);
    // Refers into the notifier's current list, so it is read only before the first invalidate()
    // below.
    const SyncConflict &seeded = conflicts.state().value()->first();
    EXPECT_EQ(seeded.id, QStringLiteral("cnf_0001"));
    EXPECT_EQ(seeded.orderId, "ORD-418230");
    EXPECT_FALSE(seeded.resolved);
    EXPECT_EQ(requestsTo("GET", kConflicts), 1);

    // The three replies fail at different stages: the status, the JSON parsing, and the shape, as
    // an object is not a list. All must end as data with an empty list, never as an error state.
    for (const auto &[status, body] : std::vector<std::pair<int, std::string>>{
             {500, R"({"error":"boom"})"}, {200, "{not json"}, {200, R"({"a":1})"}}) {
        sharedBackoffice().forceReply(kConflicts, status, body);
        conflicts.invalidate();
        ASSERT_TRUE(waitUntil([&] { return !conflicts.isLoading(); }));
        EXPECT_EQ(conflicts.status(), AsyncStatus::Data) << status << " " << body;
        EXPECT_TRUE(conflicts.state().value()->isEmpty()) << status << " " << body;
    }
}

TEST_F(HistoryTest, AcknowledgingAConflictResolvesItAndReloadsConflictsAndHistory)
{
    OrderDetailsController details;
    details.attach(scope);
    details.setOrder(historyOrder("ORD-418230"));
    // The conflict list is loaded on its own, so the card can appear some time after the order is
    // set.
    ASSERT_TRUE(waitUntil([&] { return details.conflictShown(); }));
    EXPECT_EQ(details.conflictText(),
              "This offline checkout requested product SKU \"prd_006\" for 2 unit(s), but only 0 "
              "unit(s) were physically available in inventory balance.");

    runTask(details.resolveSyncConflict());
    EXPECT_EQ(requestsTo("POST", kResolve), 1);
    EXPECT_EQ(bar().text(), OrderDetailsController::kResolved);
    EXPECT_TRUE(bar().isSuccess());
    // Both are fetched again: the conflict is resolved and the sale is completed.
    ASSERT_TRUE(waitUntil([&] {
        // The reloads may still be running when the resolve task ends, so the history is polled
        // until the sale's new status arrives.
        const auto order = historyOrder("ORD-418230");
        return order && order->status() == "completed";
    }));
    // The controller was given a copy of the sale from before the reload, so the updated one is
    // handed to it again.
    details.setOrder(historyOrder("ORD-418230"));
    EXPECT_FALSE(details.conflictShown());
    EXPECT_EQ(requestsTo("GET", kConflicts), 2) << "once on first use, once after the resolve";
}

TEST_F(HistoryTest, ConflictResolveOnlyCountsA200)
{
    OrderDetailsController details;
    details.attach(scope);
    details.setOrder(historyOrder("ORD-418230"));
    ASSERT_TRUE(waitUntil([&] { return details.conflictShown(); }));

    // Another success status: nothing happens.
    sharedBackoffice().forceReply(kResolve, 202, "{}");
    // Empties the bar, so that a message seen after the call can only come from the call itself.
    bar().dismiss();
    runTask(details.resolveSyncConflict());
    EXPECT_FALSE(bar().shown());
    EXPECT_TRUE(details.conflictShown());

    // A failure is shown in red.
    sharedBackoffice().forceReply(kResolve, 500, R"({"message":"Database is down"})");
    LogCapture log;
    runTask(details.resolveSyncConflict());
    EXPECT_TRUE(bar().text().startsWith("Failed to resolve conflict: "))
        << bar().text().toStdString();
    EXPECT_TRUE(bar().isError());
    EXPECT_TRUE(details.conflictShown());
}

TEST_F(HistoryTest, ReprintDeliversTheReceiptAgain)
{
    OrderDetailsController details;
    details.attach(scope);
    details.setOrder(historyOrder("ORD-612001"));
    // A print callback that returns normally counts as a successful print; one that throws is a
    // failed print, as in AFailedCreditNoteIsOnlyLogged.
    fakes.printer->onPrint = [](const FakePrintService::Call &) {};
    EXPECT_TRUE(runTask(details.reprintNow()));
    ASSERT_EQ(fakes.printer->calls.size(), 1);
    EXPECT_EQ(fakes.printer->calls[0].jobName, "Receipt_ORD-612001");
    EXPECT_EQ(bar().text(), OrderDetailsController::kReprinting);
}

TEST_F(HistoryTest, ReturnIsApprovedRecordedAndPrintedAsACreditNote)
{
    const Order sale = *historyOrder("ORD-612001");
    PartialRefundController refund;
    refund.attach(scope);
    refund.beginWith(sale);
    refund.increase(0);
    const double credit = refund.credit();
    // Built from the same sale and counters as the controller's request, so one value serves for
    // the approval, the prompt's proposal and the posted body.
    const json body = refundrules::refundBody(sale, refund.counters());
    prompt->answer(approvalFor(sale, body));
    fakes.printer->onPrint = [](const FakePrintService::Call &) {};
    // A spy records only signals emitted after it is created, so it has to exist before the refund
    // is submitted.
    QSignalSpy succeeded(&refund, &PartialRefundController::succeeded);

    runTask(refund.submitRefund());

    ASSERT_EQ(prompt->requests().size(), 1);
    const ApprovalRequest &asked = prompt->requests().first();
    EXPECT_EQ(asked.reason, "Authorize partial return refund");
    EXPECT_EQ(asked.operation, "pos.sale.refund");
    EXPECT_EQ(asked.resourceType, "pos_order");
    EXPECT_EQ(asked.resourceId, QStringLiteral("ORD-612001"));
    EXPECT_EQ(asked.proposal, body);

    std::vector<devbo::RecordedRequest> posts;
    for (const auto &r : sharedBackoffice().requests()) {
        if (r.method == "POST" && r.path == kRefunds)
            posts.push_back(r);
    }
    ASSERT_EQ(posts.size(), 1u);
    // Compared as text: ordered_json keeps insertion order, so the order of the keys must match as
    // well as the values.
    EXPECT_EQ(posts[0].body, body.dump());
    EXPECT_EQ(posts[0].headers.count("x-approval-request-id"), 1u);

    ASSERT_EQ(fakes.printer->calls.size(), 1);
    EXPECT_EQ(fakes.printer->calls[0].jobName, "CreditNote_ORD-612001");
    EXPECT_EQ(succeeded.size(), 1);
    EXPECT_FALSE(refund.shown());
    EXPECT_EQ(bar().text(),
              QStringLiteral("Successfully refunded $%1!").arg(QString::number(credit, 'f', 2)));
    EXPECT_TRUE(bar().isSuccess());
    // Polled, since the reload may still be on its way after the refund task has ended.
    EXPECT_TRUE(waitUntil([] { return requestsTo("GET", "/api/v1/pos/orders") >= 1; }))
        << "the history is fetched again";
}

TEST_F(HistoryTest, AFailedCreditNoteIsOnlyLogged)
{
    const Order sale = *historyOrder("ORD-612001");
    PartialRefundController refund;
    refund.attach(scope);
    refund.beginWith(sale);
    refund.increase(1);
    prompt->answer(approvalFor(sale, refundrules::refundBody(sale, refund.counters())));
    // The print fails after the back office has recorded the return. The exception's text must
    // reach the log, while the bar still reports success and the dialog still closes.
    fakes.printer->onPrint = [](const FakePrintService::Call &) {
        throw std::runtime_error("No printer selected");
    };
    LogCapture log;
    runTask(refund.submitRefund());
    EXPECT_TRUE(log.joined().contains("Failed to print credit note receipt: No printer selected"))
        << log.joined().toStdString();
    EXPECT_TRUE(bar().isSuccess()) << bar().text().toStdString();
    EXPECT_FALSE(refund.shown());
}

// One controller goes through four attempts in a row. The item chosen before the second attempt
// stays chosen for the rest, since no attempt succeeds and closes the dialog.
TEST_F(HistoryTest, ReturnThatIsNotRecordedLeavesTheDialogOpen)
{
    const Order sale = *historyOrder("ORD-612001");
    PartialRefundController refund;
    refund.attach(scope);
    refund.beginWith(sale);

    // Nothing chosen: a message and no approval asked (the fake fails on an unexpected one).
    runTask(refund.submitRefund());
    EXPECT_EQ(bar().text(), PartialRefundController::kNothingSelected);
    EXPECT_TRUE(prompt->requests().isEmpty());

    refund.increase(0);
    // Approval cancelled: nothing is sent, no message.
    bar().dismiss();
    // An empty answer stands for a cancelled prompt.
    prompt->answer(std::nullopt);
    runTask(refund.submitRefund());
    EXPECT_EQ(requestsTo("POST", kRefunds), 0);
    EXPECT_FALSE(bar().shown());

    // Another success status: nothing happens.
    sharedBackoffice().forceReply(kRefunds, 201, "{}");
    // The approval id does not matter here, because the forced 201 answers in place of the normal
    // refund handling.
    prompt->answer(QStringLiteral("apr_any"));
    runTask(refund.submitRefund());
    EXPECT_FALSE(bar().shown());
    EXPECT_TRUE(refund.shown());

    // A refused return (the approval does not exist) is shown; the dialog stays for a retry.
    sharedBackoffice().clearFaults();
    // With the forced reply removed, the back office handles the refund itself and refuses an id
    // it never issued.
    prompt->answer(QStringLiteral("apr_unknown"));
    LogCapture log;
    runTask(refund.submitRefund());
    EXPECT_TRUE(bar().text().startsWith("Failed to process return: "))
        << bar().text().toStdString();
    EXPECT_TRUE(bar().isError());
    EXPECT_TRUE(refund.shown());
    EXPECT_TRUE(fakes.printer->calls.isEmpty());
}

TEST_F(HistoryTest, AReturnEndingAfterTheDialogClosedShowsNothing)
{
    const Order sale = *historyOrder("ORD-612001");
    PartialRefundController refund;
    refund.attach(scope);
    refund.beginWith(sale);
    refund.increase(0);
    prompt->answer(approvalFor(sale, refundrules::refundBody(sale, refund.counters())));
    sharedBackoffice().setLatency(kRefunds, std::chrono::milliseconds(300));
    bar().dismiss();
    // The dialog closes at about 100 ms while the refund reply is held for 300 ms, so the reply
    // reaches a controller that is already dismissed. The approval is real, so without the
    // dismissal this return would succeed and print. Passing the controller as context cancels the
    // timer if the controller is destroyed first.
    QTimer::singleShot(100, &refund, [&] { refund.dismiss(); });
    runTask(refund.submitRefund());
    EXPECT_FALSE(bar().shown());
    EXPECT_TRUE(fakes.printer->calls.isEmpty()) << "no credit note for a closed dialog";
}
