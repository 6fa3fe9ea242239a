/*
 * Checks the PIN lock controller without a page: keys go in through pressKey() or handleKey(), and
 * the result is read from the controller, the message bar, AuthNotifier and the requests recorded
 * by the back office. The last digit of a PIN submits it and empties the entry at once, so typing
 * can go on while the request runs. The operators come from the cached members and the PIN length
 * from its own notifier, so tests change either one through the scope. Tests that need an answer
 * from the server make the terminal known to it first.
 */
#include "core/api/api_session_notifier.h"
#include "core/api/http_client_config.h"
#include "core/messages/message_bar_notifier.h"
#include "core/platform/fakes/fake_platform.h"
#include "core/state/app_scope.h"
#include "dev_backoffice/dev_backoffice.h"
#include "features/auth/presentation/pin_lock_controller.h"
#include "features/auth/providers/auth_notifier.h"
#include "features/auth/providers/auth_replies.h"
#include "features/auth/providers/cached_members_notifier.h"
#include "features/auth/providers/enrolled_tenant_id_notifier.h"
#include "features/auth/providers/pin_length_notifier.h"
#include "support/shared_backoffice.h"
#include "support/test_support.h"

#include <QStringList>
#include <QTest>
#include <chrono>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using nlohmann::ordered_json;

namespace
{

// Returns the entry as JSON so that a test can still remove a field or set it to null before it is
// read. Passing nullopt leaves display_name out altogether, which is a different case from a null
// name.
ordered_json memberEntry(const char *id, std::optional<const char *> name, const char *role,
                         const char *status = "active")
{
    ordered_json m = ordered_json::object();
    m["user_id"] = id;
    m["email"] = std::string(id) + "@vidivo.test";
    if (name)
        m["display_name"] = *name;
    m["role"] = role;
    m["status"] = status;
    return m;
}

// Goes through auth::readMember(), so absent and odd fields are treated by the program's own
// reading code and not by assumptions in the test.
Member member(const char *id, std::optional<const char *> name, const char *role,
              const char *status = "active")
{
    return auth::readMember(memberEntry(id, name, role, status));
}

// The order matters, because tests choose operators by index: 0 is the owner, 1 the admin and 2
// the cashier. All three are active and have a role that the lock screen offers.
QList<Member> seedMembers()
{
    return {member("usr_owner", "Olivia Owner", "owner"),
            member("usr_admin", "Adrian Admin", "admin"),
            member("usr_cashier", "Casey Cashier", "member")};
}

// A lock controller on a scope that talks to the back office; the terminal is not enrolled
// unless a test enrols it, so submissions fail at once without a request.
class PinLockControllerTest : public ::testing::Test
{
protected:
    // The member list is in place before attach(), so the controller has three operators to offer
    // from the start.
    PinLockControllerTest() : fakes(installFakePlatform(scope))
    {
        sharedBackoffice().reset();
        useSharedBackoffice(scope);
        scope.get<CachedMembersNotifier>().set(seedMembers());
        lock.attach(scope);
    }

    AuthNotifier &auth() { return scope.get<AuthNotifier>(); }
    MessageBarNotifier &bar() { return scope.get<MessageBarNotifier>(); }
    // Sets the tenant id that a PIN sign-in needs before it sends a request.
    void enrol() { scope.get<EnrolledTenantIdNotifier>().set(QStringLiteral("tnt_vidivo_demo")); }
    void press(const QStringList &keys)
    {
        for (const QString &k : keys)
            lock.pressKey(k);
    }
    // Counts PIN sign-ins only; a sign-in by email uses another path and is left out.
    size_t pinRequests() const
    {
        size_t n = 0;
        for (const auto &r : sharedBackoffice().requests())
            n += r.path == "/api/v1/auth/pin/login";
        return n;
    }

    // The order of these members matters: the fakes are installed into a scope that must already
    // exist, and the controller, declared last, is destroyed before the scope it is attached to.
    AppScope scope;
    FakePlatform fakes;
    PinLockController lock;
};

TEST_F(PinLockControllerTest, KeypadKeys)
{
    // The entered text is what is left after the last key. With four digits required, 1 2 3 4 5
    // submits at the 4 and leaves "5". A key text has to match as a whole: "12" is not taken as
    // two digits, and a small "c" is not the C key.
    struct Case {
        const char *what;
        int pinLength;
        bool select;
        QStringList keys;
        const char *entered;
        int submissions;
    } cases[] = {
        {"no operator: every key ignored", 4, false, {"1", "2", "back", "C"}, "", 0},
        {"digits append", 4, true, {"1", "2", "3"}, "123", 0},
        {"C empties", 4, true, {"1", "2", "C"}, "", 0},
        {"back removes the last digit", 4, true, {"1", "2", "back"}, "1", 0},
        {"back on empty does nothing", 4, true, {"back", "back"}, "", 0},
        {"other texts ignored", 4, true, {"1", "x", "12", "", "c"}, "1", 0},
        {"fourth digit submits and empties", 4, true, {"1", "2", "3", "4"}, "", 1},
        {"a fifth digit starts a new PIN", 4, true, {"1", "2", "3", "4", "5"}, "5", 1},
        {"six digits with the 6-digit policy", 6, true, {"1", "2", "3", "4", "5"}, "12345", 0},
        {"sixth digit submits", 6, true, {"1", "2", "3", "4", "5", "6"}, "", 1},
        {"two full PINs, two submissions",
         4,
         true,
         {"1", "1", "1", "1", "2", "2", "2", "2"},
         "",
         2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // One controller runs through all rows, so cancel() first drops the operator and the
        // digits of the row before. Rows that select nobody depend on this.
        lock.cancel();
        scope.get<PinLengthNotifier>().set(c.pinLength);
        EXPECT_EQ(lock.pinLength(), c.pinLength);
        if (c.select)
            lock.selectOperator(0);
        // Created anew for each row, so it counts only the submissions that this row's keys cause.
        SignalCounter submitted(&lock, &PinLockController::pinSubmitted);
        press(c.keys);
        EXPECT_EQ(lock.enteredPin(), c.entered);
        EXPECT_EQ(lock.enteredLength(), QString::fromLatin1(c.entered).size());
        EXPECT_EQ(submitted.count(), c.submissions);
    }
    // Nothing was enrolled: every submission was refused without a request, with the message.
    EXPECT_EQ(pinRequests(), 0u);
    // The bar is read once, after the last row, so it proves that a refusal was shown but not how
    // many there were.
    EXPECT_TRUE(bar().shown());
    EXPECT_EQ(bar().tone(), MessageBarState::Tone::Error);
    EXPECT_EQ(bar().text(), AuthNotifier::kNotEnrolled);
}

TEST_F(PinLockControllerTest, PhysicalKeys)
{
    struct Case {
        const char *what;
        // A digit has the same key code on the main row and on the numeric keypad, so one code
        // covers both. If handled is false, the entry must stay at "12".
        Qt::Key key;
        bool autoRepeat;
        bool handled;
        const char *entered; // after the key, starting from "12"
    } cases[] = {
        {"main-row digit", Qt::Key_3, false, true, "123"},
        {"numeric keypad digit (same key code)", Qt::Key_0, false, true, "120"},
        {"Backspace", Qt::Key_Backspace, false, true, "1"},
        {"Escape", Qt::Key_Escape, false, true, ""},
        {"Delete", Qt::Key_Delete, false, true, ""},
        {"Clear", Qt::Key_Clear, false, true, ""},
        {"repeated digit ignored", Qt::Key_3, true, false, "12"},
        {"repeated Backspace ignored", Qt::Key_Backspace, true, false, "12"},
        {"letter passed on", Qt::Key_A, false, false, "12"},
        {"Enter passed on", Qt::Key_Return, false, false, "12"},
        {"Tab passed on", Qt::Key_Tab, false, false, "12"},
    };
    // Selected once for all rows. This also shows that Escape, Delete and Clear empty the entry
    // without dropping the operator, since the following row could not type "12" otherwise.
    lock.selectOperator(1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from an empty entry is needed here: a leftover "123" followed by "1" would
        // complete a four-digit PIN and submit it.
        lock.pressKey(QStringLiteral("C"));
        press({"1", "2"});
        EXPECT_EQ(lock.handleKey(c.key, c.autoRepeat), c.handled);
        EXPECT_EQ(lock.enteredPin(), c.entered);
    }
    // Without an operator, our keys are still taken (they belong to the lock screen) but do
    // nothing.
    lock.cancel();
    EXPECT_TRUE(lock.handleKey(Qt::Key_5, false));
    EXPECT_EQ(lock.enteredPin(), "");
}

TEST_F(PinLockControllerTest, OffersActiveOwnersAdminsAndMembersInListOrder)
{
    // Of nine members three remain: Ann, Dee and Fay. Ben and Gus fall out by role, Cid and Eve by
    // status, and the two added below because a field is absent.
    QList<Member> members = {
        member("usr_a", "Ann", "member"),
        member("usr_b", "Ben", "viewer"),
        member("usr_c", "Cid", "owner", "inactive"),
        member("usr_d", "Dee", "admin"),
        member("usr_e", "Eve", "owner", "suspended"),
        member("usr_f", "Fay", "owner"),
        member("usr_g", "Gus", "Owner"), // roles are compared exactly
    };
    // Removes the status altogether, which member() cannot express. A missing status does not
    // count as active, although the role would qualify.
    ordered_json noStatus = memberEntry("usr_h", "Hal", "member");
    noStatus.erase("status");
    members.append(auth::readMember(noStatus));
    ordered_json noRole = memberEntry("usr_i", "Ida", "member");
    noRole.erase("role");
    members.append(auth::readMember(noRole));

    SignalCounter changed(&lock, &PinLockController::operatorsChanged);
    scope.get<CachedMembersNotifier>().set(members);
    // Replacing the whole list gives one signal, not one for each operator added or removed.
    EXPECT_EQ(changed.count(), 1);
    QStringList names;
    QStringList roles;
    for (const auto &op : lock.operatorList()) {
        names << op.name;
        roles << op.role;
    }
    EXPECT_EQ(names, QStringList({"Ann", "Dee", "Fay"}));
    EXPECT_EQ(roles, QStringList({"MEMBER", "ADMIN", "OWNER"}));
    // The grid's model: one row per operator, the record's members as roles.
    QAbstractItemModel *model = lock.operators();
    ASSERT_EQ(model->rowCount(), 3);
    // The role number is looked up by its name, so the test does not depend on how the model
    // numbers its roles.
    const int userIdRole = model->roleNames().key("userId");
    // Row 1 is Dee, because rows count the operators offered; in the full member list index 1 is
    // Ben.
    EXPECT_EQ(model->data(model->index(1, 0), userIdRole).toString(), "usr_d");

    scope.get<CachedMembersNotifier>().set({});
    EXPECT_TRUE(lock.operatorList().isEmpty());
}

TEST_F(PinLockControllerTest, NameFallbacksDifferOnCardAndKeypadSide)
{
    // The name "x" is only a placeholder that the next line replaces with null.
    ordered_json nullName = memberEntry("usr_null", "x", "member");
    nullName["display_name"] = nullptr;
    scope.get<CachedMembersNotifier>().set({
        member("usr_none", std::nullopt, "member"),
        auth::readMember(nullName),
        member("usr_blank", "   ", "admin"),
        member("usr_pad", "  zoe ", "owner"),
    });
    // A name that is absent, null or only blanks reads "Operator" on the card and "Cashier" beside
    // the keypad, whatever the role, so the admin at index 2 is a "Cashier" too. A padded name is
    // kept with its blanks, but the badge skips them and takes a capital: "  zoe " gives "Z".
    struct Case {
        int index;
        const char *card, *cardBadge, *side, *sideBadge, *role;
    } cases[] = {
        {0, "Operator", "O", "Cashier", "C", "MEMBER"},
        {1, "Operator", "O", "Cashier", "C", "MEMBER"},
        {2, "Operator", "O", "Cashier", "C", "ADMIN"},
        {3, "  zoe ", "Z", "  zoe ", "Z", "OWNER"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        const auto &op = lock.operatorList().at(c.index);
        EXPECT_EQ(op.name, c.card);
        EXPECT_EQ(op.badge, c.cardBadge);
        lock.selectOperator(c.index);
        EXPECT_EQ(lock.selectedIndex(), c.index);
        EXPECT_EQ(lock.selectedName(), c.side);
        EXPECT_EQ(lock.selectedBadge(), c.sideBadge);
        EXPECT_EQ(lock.selectedRole(), c.role);
    }
}

TEST_F(PinLockControllerTest, SelectingEmptiesThePinAndCancelClearsAll)
{
    SignalCounter selection(&lock, &PinLockController::selectionChanged);
    // Three operators are seeded, so the valid indexes are 0 to 2. An index outside that range
    // selects nothing and sends no signal.
    lock.selectOperator(7); // no such card
    lock.selectOperator(-1);
    EXPECT_FALSE(lock.hasSelection());
    EXPECT_EQ(selection.count(), 0);

    lock.selectOperator(0);
    press({"1", "2"});
    lock.selectOperator(0); // the selected card again: only the PIN empties
    EXPECT_EQ(lock.selectedUserId(), "usr_owner");
    EXPECT_EQ(lock.enteredPin(), "");
    // Two selections of the same card count as one change; the second emptied the PIN without a
    // signal.
    EXPECT_EQ(selection.count(), 1);

    press({"3"});
    // A digit typed for one operator must not become the start of another operator's PIN.
    lock.selectOperator(2);
    EXPECT_EQ(lock.selectedUserId(), "usr_cashier");
    EXPECT_EQ(lock.enteredPin(), "");

    // A refreshed list keeps the chosen member and moves the highlight with it.
    scope.get<CachedMembersNotifier>().set({member("usr_cashier", "Casey Cashier", "member")});
    // The cashier moved from index 2 to 0 because the new list has one entry. The selection
    // follows the user id; a kept index of 2 would point past the end.
    EXPECT_EQ(lock.selectedIndex(), 0);
    EXPECT_EQ(lock.selectedUserId(), "usr_cashier");

    press({"4"});
    lock.cancel();
    EXPECT_FALSE(lock.hasSelection());
    EXPECT_EQ(lock.selectedIndex(), -1);
    EXPECT_EQ(lock.enteredPin(), "");
}

TEST_F(PinLockControllerTest, PolicyChangeRestartsThePin)
{
    lock.selectOperator(0);
    press({"1", "2", "3"});
    SignalCounter length(&lock, &PinLockController::pinLengthChanged);
    // Three digits typed under the four-digit policy are discarded and not kept as the beginning
    // of a six-digit PIN.
    scope.get<PinLengthNotifier>().set(6);
    EXPECT_EQ(length.count(), 1);
    EXPECT_EQ(lock.pinLength(), 6);
    EXPECT_EQ(lock.enteredPin(), "");
}

TEST_F(PinLockControllerTest, TypingDuringARunningSignInStartsANewPin)
{
    enrol();
    // The delay keeps the first PIN's request open while the second PIN is typed.
    sharedBackoffice().setLatency("/api/v1/auth/pin/login", 300ms);
    lock.selectOperator(0);
    // A mistyped PIN, then the right one while the first is still being checked.
    press({"1", "1", "1", "2"});
    // The dots are empty at once, while the request runs.
    EXPECT_EQ(lock.enteredPin(), "");
    EXPECT_TRUE(auth().isLoading());
    press({"1", "1"});
    EXPECT_EQ(lock.enteredPin(), "11");
    press({"1", "1"});
    EXPECT_EQ(lock.enteredPin(), "");
    // Two requests show that the second PIN was sent although the first was still being checked.
    EXPECT_TRUE(waitUntil([this] { return pinRequests() == 2 && !auth().isLoading(); }));
    EXPECT_TRUE(waitUntil([this] { return auth().isAuthenticated(); }));
    EXPECT_EQ(auth().displayName(), "Olivia Owner");
    // The mistyped PIN was overtaken by the newer sign-in, so its refusal must not reach the bar.
    EXPECT_FALSE(bar().shown());
}

TEST_F(PinLockControllerTest, RefusedPinShowsTheServersMessageAndNeverLogsThePin)
{
    enrol();
    // Capturing starts before the first key, so text logged while typing is covered as well as
    // text logged on submission and refusal.
    LogCapture log;
    lock.selectOperator(1);
    press({"9", "8", "7", "6"});
    ASSERT_TRUE(waitUntil([this] { return bar().shown(); }));
    EXPECT_EQ(bar().text(), "Invalid PIN.");
    EXPECT_EQ(bar().tone(), MessageBarState::Tone::Error);
    EXPECT_FALSE(auth().isAuthenticated());
    EXPECT_FALSE(log.joined().contains(QStringLiteral("9876")));
}

TEST_F(PinLockControllerTest, FailureWithoutMessageSaysInvalidPinCode)
{
    enrol();
    // A malformed reply gives the notifier's own text; a refusal without any text gives ours.
    sharedBackoffice().forceReply("/api/v1/auth/pin/login", 200, R"({"access_token":1})");
    lock.selectOperator(0);
    press({"1", "1", "1", "1"});
    ASSERT_TRUE(waitUntil([this] { return bar().shown(); }));
    EXPECT_EQ(bar().text(), AuthNotifier::kInvalidPinCredentials);

    // The bar has to be emptied first; otherwise the next wait would end at once on the old
    // message.
    bar().dismiss();
    sharedBackoffice().forceReply("/api/v1/auth/pin/login", 401, R"({"error":{"message":""}})");
    // The operator is still selected after the failure, so a new PIN can be typed straight away.
    press({"1", "1", "1", "1"});
    ASSERT_TRUE(waitUntil([this] { return bar().shown(); }));
    EXPECT_EQ(bar().text(), PinLockController::kInvalidPinCode);
}

TEST_F(PinLockControllerTest, NoMessageOnceTheScreenIsGone)
{
    enrol();
    sharedBackoffice().setLatency("/api/v1/auth/pin/login", 200ms);
    // Uses a controller of its own, because the fixture's one lives until the end of the test and
    // could not be destroyed during the request.
    auto screen = std::make_unique<PinLockController>();
    screen->attach(scope);
    screen->selectOperator(0);
    for (const char *k : {"0", "0", "0", "0"})
        screen->pressKey(QString::fromLatin1(k));
    // Destroys the controller while its request is still held back, so the answer arrives when
    // there is no longer a screen to report to.
    screen.reset();
    // The request itself still runs to its end in AuthNotifier. Only after that, with a short
    // pause for a late message, does an empty bar mean anything.
    EXPECT_TRUE(waitUntil([this] { return pinRequests() == 1 && !auth().isLoading(); }));
    QTest::qWait(50);
    EXPECT_FALSE(bar().shown());
}

TEST_F(PinLockControllerTest, ExitDuringAPinSignInShowsNoRefusal)
{
    // Signed in as the owner, then locked: the terminal knows its store.
    ASSERT_TRUE(
        runTask(auth().login(QStringLiteral("owner@vidivo.test"), QStringLiteral("demo1234"), {})));
    // Confirming the store before locking leaves the terminal ready for PIN sign-ins, so enrol()
    // is not needed here.
    ASSERT_TRUE(runTask(auth().confirmStoreSelection()));
    auth().lockRegister();
    // The PIN's answer comes while the sign-out still waits for the server.
    sharedBackoffice().setLatency("/api/v1/auth/pin/login", 100ms);
    // Both requests start almost together. With 100 ms against 600 ms, the PIN's answer arrives
    // about half a second before the sign-out can finish, which is the overlap under test.
    sharedBackoffice().setLatency("/api/v1/auth/logout", 600ms);
    lock.selectOperator(2);
    press({"3", "3", "3", "3"});
    lock.exitToEmailLogin();
    // Done is reached only after the slower logout answer, so the checks below see the effect of
    // both replies.
    ASSERT_TRUE(waitUntil([&] { return lock.signOut()->status() == Operation::Status::Done; }));

    // The abandoned sign-in neither opens the register nor blames the PIN.
    EXPECT_FALSE(auth().isAuthenticated());
    EXPECT_FALSE(scope.get<ApiSessionNotifier>().hasSession());
    EXPECT_FALSE(auth().storesKnown());
    EXPECT_FALSE(bar().shown());
}

} // namespace
