/*
 * Exercises the manager PIN prompt from three sides: the controller alone, the awaitable prompt
 * that callers use, and the dialog in a real window. The controller collects keys, sends the
 * request by itself once the PIN has its full length, and then either ends with an approval id or
 * stays open with an error. The prompt passes a caller's request to the controller that serves it
 * and yields what that one ends with. Replies arrive through the event loop, so the tests wait on
 * state before they read a result. The back office is shared, and every test starts by resetting
 * it.
 */
#include "app/app_fonts.h"
#include "core/api/api_session_notifier.h"
#include "dev_backoffice/dev_backoffice.h"
#include "features/auth/providers/pin_length_notifier.h"
#include "features/pos/presentation/widgets/pin_override_controller.h"
#include "features/pos/providers/approval_prompt.h"
#include "features/pos/providers/pin_override_prompt.h"
#include "support/fake_approval_prompt.h"
#include "support/qml_fixture.h"
#include "support/shared_backoffice.h"
#include "support/test_support.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <chrono>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using nlohmann::ordered_json;

namespace
{

// Used both to pick out recorded requests and to aim delays, forced replies and dropped
// connections, so these faults leave other endpoints alone.
constexpr const char *kAuthorizations = "/api/v1/approvals/supervisor-authorizations";

// The resource id is absent on purpose and must go out as null. ordered_json keeps the keys in the
// order written here, which lets a test compare the whole body as text.
ApprovalRequest discountRequest()
{
    return {QStringLiteral("Authorize order discount / promotion"),
            QStringLiteral("pos.discount.apply"), QStringLiteral("pos_order"), std::nullopt,
            ordered_json{{"receipt_id", "R-1"}, {"total", 18.0}}};
}

// Returns copies filtered by path, so requests that other parts of the app send do not disturb the
// counts.
std::vector<devbo::RecordedRequest> authorizationRequests()
{
    std::vector<devbo::RecordedRequest> found;
    for (const auto &r : sharedBackoffice().requests()) {
        if (r.path == kAuthorizations)
            found.push_back(r);
    }
    return found;
}

using Outcome = std::optional<std::optional<QString>>;

// Asks `prompt` for an approval and stores what it yields in `out`.
QCoro::Task<> askInto(ApprovalPrompt *prompt, Outcome *out, QString reason, QString operation,
                      std::optional<QString> resourceId)
{
    // The strings are taken by value and so live in the coroutine's frame, while prompt and out
    // are plain pointers that must outlive the task. The outer optional of out stays empty until
    // the await finishes; after that, an empty inner one means no approval.
    auto asking = prompt->requestApproval(std::move(reason), std::move(operation),
                                          QStringLiteral("pos_order"), std::move(resourceId),
                                          ordered_json::object());
    *out = co_await std::move(asking);
}

// Signs a cashier in for each test, so the approval is asked for under the cashier's session and
// the manager is known only by the PIN.
class PinOverrideTest : public QmlFixture
{
protected:
    void SetUp() override
    {
        // Tests count recorded requests from zero, so leftovers of an earlier test would break
        // them.
        sharedBackoffice().reset();
        useSharedBackoffice(scope);
        const std::string token =
            sharedBackoffice().issueToken("cashier@vidivo.test", "str_downtown");
        // The store id given last is the one expected later in the x-store-id header.
        scope.get<ApiSessionNotifier>().set(
            ApiSession(QString::fromStdString(token), QStringLiteral("usr_cashier"),
                       QStringLiteral("tnt_vidivo_demo"), QStringLiteral("cmp_vidivo_retail"),
                       QStringLiteral("str_downtown")));
    }

    // Presses one key per character, so the named key "back" cannot go through here: it would
    // arrive as four separate keys. "C" can, being a single character.
    void type(PinOverrideController &c, const char *keys)
    {
        for (const char *k = keys; *k; ++k)
            c.pressKey(QString(QChar::fromLatin1(*k)));
    }
};

TEST_F(PinOverrideTest, SixDigitPolicySendsOnTheSixthDigitAndAFailureClearsOnTheNextKey)
{
    // The other tests send after four digits; six here shows that the length follows the notifier.
    scope.get<PinLengthNotifier>().set(6);
    PinOverrideController c;
    c.attach(scope);
    c.begin(discountRequest());
    EXPECT_EQ(c.pinLength(), 6);

    type(c, "12345");
    // A request that must not happen cannot be waited for, so this gives a premature one time to
    // arrive.
    QTest::qWait(100);
    EXPECT_TRUE(authorizationRequests().empty()) << "nothing before the sixth digit";
    EXPECT_EQ(c.enteredLength(), 5);

    // Capturing starts before the last digit, so it covers both the sending and the failure.
    LogCapture log;
    type(c, "9");
    // Submitting begins within the key press itself, before the event loop runs again.
    EXPECT_TRUE(c.submitting());
    ASSERT_TRUE(waitUntil([&] { return !c.submitting(); }));
    const auto sent = authorizationRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    // Compared as text, which also pins the key order, the explicit null and 18.0 keeping its
    // decimal.
    EXPECT_EQ(sent[0].body,
              R"({"operation":"pos.discount.apply","resource_type":"pos_order","resource_id":null,)"
              R"("proposal":{"receipt_id":"R-1","total":18.0},)"
              R"("reason":"Authorize order discount / promotion","supervisor_pin":"123459"})");
    EXPECT_EQ(sent[0].headers.at("x-store-id"), "str_downtown") << "under the cashier's session";

    EXPECT_EQ(c.errorText(), "Invalid Manager PIN.");
    EXPECT_EQ(c.enteredLength(), 0);
    EXPECT_TRUE(c.shown()) << "the dialog stays open";
    EXPECT_FALSE(log.joined().contains("123459")) << "the PIN is never logged";

    // The first key after a failure removes the error, whatever the key.
    struct Case {
        const char *key;
        int length;
    };
    // The failure has already dropped the digits, so "back" and "C" leave 0, while "4" both
    // removes the error and counts as the first digit of a new PIN. "4" comes last, so no leftover
    // digit precedes another round of zeros.
    for (const Case &k : {Case{"back", 0}, Case{"C", 0}, Case{"4", 1}}) {
        SCOPED_TRACE(k.key);
        // Make the error show again for each key: a failed six-digit attempt.
        type(c, "000000");
        // The first zero removed any older error, so the text seen here belongs to this attempt.
        ASSERT_TRUE(waitUntil([&] { return !c.errorText().isEmpty(); }));
        c.pressKey(QString::fromLatin1(k.key));
        EXPECT_TRUE(c.errorText().isEmpty());
        EXPECT_EQ(c.enteredLength(), k.length);
    }
}

TEST_F(PinOverrideTest, ApprovalIdsAreTextAndKeysWaitWhileSubmitting)
{
    struct Case {
        const char *name;
        const char *pin;
        QString id;
    };
    // Owners' approvals carry text ids, admins' numeric ones.
    for (const Case &k : {Case{"owner", "1111", QStringLiteral("apr_1")},
                          Case{"admin", "2222", QStringLiteral("7002")}}) {
        SCOPED_TRACE(k.name);
        // The delay keeps the request running long enough for the extra keys to be pressed during
        // it.
        sharedBackoffice().setLatency(kAuthorizations, 200ms);
        PinOverrideController c;
        c.attach(scope);
        QSignalSpy ended(&c, &PinOverrideController::ended);
        c.begin(discountRequest());
        type(c, k.pin);
        ASSERT_TRUE(c.submitting());
        // Had these keys been taken, "C" would have cleared the four digits to 0.
        type(c, "9C");
        EXPECT_EQ(c.enteredLength(), 4) << "keys are ignored while the request runs";
        ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }));
        EXPECT_TRUE(ended.at(0).at(0).toBool());
        // A numeric id is handed on as its decimal text, so callers handle a single type.
        EXPECT_EQ(ended.at(0).at(1).toString(), k.id);
        EXPECT_FALSE(c.shown());
    }
    // One request for each PIN: the ignored keys sent nothing more.
    EXPECT_EQ(authorizationRequests().size(), 2u);
}

TEST_F(PinOverrideTest, ClosingWhileTheRequestRunsDropsTheOutcome)
{
    sharedBackoffice().setLatency(kAuthorizations, 200ms);
    PinOverrideController c;
    c.attach(scope);
    QSignalSpy ended(&c, &PinOverrideController::ended);
    c.begin(discountRequest());
    type(c, "1111");
    ASSERT_TRUE(c.submitting());
    // Closing ends the prompt at once with a refusal, without waiting for the reply.
    c.dismiss();
    ASSERT_EQ(ended.count(), 1);
    EXPECT_FALSE(ended.at(0).at(0).toBool());
    // Makes sure the request really reached the back office; otherwise there would be no late
    // reply to ignore. The wait after it is twice the 200 ms delay, so the reply falls inside it.
    ASSERT_TRUE(waitUntil([] { return !sharedBackoffice().requests().empty(); }));
    QTest::qWait(400);
    EXPECT_EQ(ended.count(), 1) << "the late approval is not taken";
    EXPECT_FALSE(c.shown());
    EXPECT_TRUE(c.errorText().isEmpty());
}

TEST_F(PinOverrideTest, RefusalsOfEveryKindShowTheSameError)
{
    struct Case {
        const char *name;
        int status; // 0: the connection drops
        const char *body;
    };
    // A success status is not enough: a reply that carries no approval id counts as a refusal too.
    const Case cases[] = {
        {"server refusal", 403,
         R"({"error":{"code":"SUPERVISOR_PIN_INVALID","message":"Not a manager."}})"},
        {"reply without id", 200, R"({"status":"granted"})"},
        {"empty reply", 200, ""},
        {"connection dropped", 0, ""},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Faults stay in force until cleared, so the previous row's would leak into this one.
        sharedBackoffice().clearFaults();
        if (k.status)
            sharedBackoffice().forceReply(kAuthorizations, k.status, k.body);
        else
            sharedBackoffice().dropConnections(kAuthorizations, true);
        // A new controller for each row, so an error text cannot be left over from the row before.
        PinOverrideController c;
        c.attach(scope);
        QSignalSpy ended(&c, &PinOverrideController::ended);
        c.begin(discountRequest());
        type(c, "1111");
        ASSERT_TRUE(waitUntil([&] { return !c.submitting(); }));
        EXPECT_EQ(c.errorText(), "Invalid Manager PIN.");
        // A refusal does not end the prompt; the manager can try again.
        EXPECT_EQ(ended.count(), 0);
    }
}

TEST_F(PinOverrideTest, ThePromptYieldsWhatTheServingDialogEndsWith)
{
    ApprovalPrompt &prompt = approvalPrompt(scope);
    // The prompt callers get must be the one in this scope that the controller below attaches to,
    // or their requests would never reach it.
    ASSERT_EQ(&prompt, static_cast<ApprovalPrompt *>(&scope.get<PinOverridePrompt>()));

    // Nobody to ask: no approval, at once.
    EXPECT_EQ(runTask(prompt.requestApproval("r", "pos.sale.refund", "pos_order", "ord_1", {})),
              std::nullopt);

    PinOverrideController c;
    c.attach(scope);
    // From here on there is a dialog to ask; without this call the prompt answers with no
    // approval, as just checked.
    c.setServesPrompts(true);
    QSignalSpy opens(&c, &PinOverrideController::openRequested);

    Outcome result;
    const auto ask = [&] {
        return askInto(&prompt, &result, QStringLiteral("Authorize partial return refund"),
                       QStringLiteral("pos.sale.refund"), QStringLiteral("ord_9"));
    };

    // Approved with the owner's PIN.
    auto first = ask();
    // The task runs up to its first suspension when it is created, so the dialog has been asked to
    // open by the time ask() returns.
    ASSERT_EQ(opens.count(), 1);
    EXPECT_EQ(c.reason(), "Authorize partial return refund");
    // The second caller is turned away at once instead of being queued, and the first request
    // stays open and can still be approved below.
    EXPECT_EQ(runTask(prompt.requestApproval("r", "op", "pos_order", {}, {})), std::nullopt)
        << "a second request while one is open";
    type(c, "1111");
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, QStringLiteral("apr_1"));
    EXPECT_EQ(ordered_json::parse(authorizationRequests().back().body)["resource_id"], "ord_9");

    // Cancelled.
    result.reset();
    auto second = ask();
    ASSERT_EQ(opens.count(), 2);
    c.dismiss();
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, std::nullopt);

    // The serving dialog goes away while a request is open.
    result.reset();
    auto third = ask();
    // Withdrawing the dialog has to finish the open request, or its caller would wait forever.
    c.setServesPrompts(false);
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, std::nullopt);
}

TEST_F(PinOverrideTest, ACallerCanBeGivenAFakePrompt)
{
    // The scope takes ownership and the returned pointer only observes, so it is usable only as
    // long as the scope keeps the fake.
    auto *fake = scope.provide<ApprovalPrompt>(std::make_unique<FakeApprovalPrompt>());
    fake->answer(QStringLiteral("apr_fake"));
    EXPECT_EQ(&approvalPrompt(scope), static_cast<ApprovalPrompt *>(fake));
    EXPECT_EQ(runTask(approvalPrompt(scope).requestApproval("r", "op", "pos_order", {}, {})),
              QStringLiteral("apr_fake"));
    ASSERT_EQ(fake->requests().size(), 1);
    EXPECT_EQ(fake->requests()[0].operation, "op");
}

// The dialog in a window: keys, Escape, the keypad and a click outside.
constexpr const char *kDialogHost = R"(
import QtQuick
import QtQuick.Controls.Material
import Vidivo

ApplicationWindow {
    width: 1280
    height: 800
    color: AppTheme.background
    font: AppTheme.bodyFont

    PinOverrideDialog {
        servesPrompts: true
    }
}
)";

class PinOverrideDialogTest : public PinOverrideTest
{
protected:
    // Runs once before the suite's first test, so the fonts are there when a window asks for the
    // theme's font.
    static void SetUpTestSuite() { loadAppFonts(); }
};

TEST_F(PinOverrideDialogTest, KeysEscapeKeypadAndClickOutside)
{
    ASSERT_TRUE(load(kDialogHost));
    auto *dialog = find<QObject>("pinOverrideDialog");
    ASSERT_NE(dialog, nullptr);
    // This is the controller the dialog created, so the test can read the entered length that the
    // dots stand for.
    auto *c = find<PinOverrideController>("pinOverrideController");
    ASSERT_NE(c, nullptr);

    Outcome result;
    const auto ask = [&] {
        return askInto(&approvalPrompt(scope), &result,
                       QStringLiteral("Authorize order discount / promotion"),
                       QStringLiteral("pos.discount.apply"), std::nullopt);
    };
    auto asked = ask();
    // Popups report opened only once their opening has finished, so the keys below go to a dialog
    // that is ready for them.
    ASSERT_TRUE(waitUntil([&] { return dialog->property("opened").toBool(); }));
    EXPECT_TRUE(drawsLiterally(find("pinOverrideReason"),
                               QStringLiteral("Authorize order discount / promotion")));

    // Digits from the main row and the keypad, Backspace, then Escape clears and stays open.
    QTest::keyClick(window(), Qt::Key_1);
    QTest::keyClick(window(), Qt::Key_2, Qt::KeypadModifier);
    EXPECT_EQ(c->enteredLength(), 2);
    QTest::keyClick(window(), Qt::Key_Backspace);
    EXPECT_EQ(c->enteredLength(), 1);
    QTest::keyClick(window(), Qt::Key_A);
    EXPECT_EQ(c->enteredLength(), 1) << "letters are not ours";
    QTest::keyClick(window(), Qt::Key_Escape);
    EXPECT_EQ(c->enteredLength(), 0);
    // Gives a close, if one was started, a moment to show before visibility is checked.
    QTest::qWait(50);
    EXPECT_TRUE(dialog->property("visible").toBool()) << "Escape does not close";

    // The keypad: a wrong PIN shows the error under the dots.
    for (const char *key :
         {"pinOverrideKey_9", "pinOverrideKey_9", "pinOverrideKey_9", "pinOverrideKey_8"})
        click(find(key));
    ASSERT_TRUE(waitUntil([&] { return find("pinOverrideError")->isVisible(); }));
    EXPECT_EQ(find("pinOverrideError")->property("text").toString(), "Invalid Manager PIN.");
    // Removes the error and enters one digit, so the screenshots show a partly filled PIN.
    QTest::keyClick(window(), Qt::Key_4);
    shoot(QStringLiteral("pin_override_1280x800"));
    window()->resize(600, 900);
    shoot(QStringLiteral("pin_override_600x900"));
    QTest::keyClick(window(), Qt::Key_Escape);

    // A click outside closes without a result.
    QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, std::nullopt);
    EXPECT_FALSE(dialog->property("visible").toBool());

    // Again, with Cancel; then with the right PIN.
    result.reset();
    auto again = ask();
    ASSERT_TRUE(waitUntil([&] { return dialog->property("opened").toBool(); }));
    click(find("pinOverrideCancel"));
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, std::nullopt);

    result.reset();
    auto approved = ask();
    ASSERT_TRUE(waitUntil([&] { return dialog->property("opened").toBool(); }));
    // The admin's PIN; the fourth digit sends it, with no confirming key.
    for (Qt::Key key : {Qt::Key_2, Qt::Key_2, Qt::Key_2, Qt::Key_2})
        QTest::keyClick(window(), key);
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(result->has_value());
    EXPECT_FALSE((*result)->isEmpty());
    // The caller may have its result before the dialog has left the screen, so closing is waited
    // for separately.
    ASSERT_TRUE(waitUntil([&] { return !dialog->property("visible").toBool(); }));
}

} // namespace
