/*
 * Tests the controllers behind the PIN settings without any window: ChangePinController, which
 * checks and saves a PIN, and PinPolicyController, which offers and changes the PIN length. Both
 * are attached to a scope that holds the session, the member list and the length in force, and
 * their requests go to the shared back office. A call to save() or choose() either stops at once
 * or marks its operation as working, and the tests wait for that mark to clear before they read
 * the outcome. The results are then compared in several places: the signals, the message bar, the
 * length in force and the bodies that the back office recorded. A fake platform supplies the
 * clock, so the time a message stays up can be tested without waiting.
 */
#include "core/api/api_session_notifier.h"
#include "core/api/http_client_config.h"
#include "core/messages/message_bar_notifier.h"
#include "core/platform/fakes/fake_clock.h"
#include "core/platform/fakes/fake_platform.h"
#include "core/state/app_scope.h"
#include "dev_backoffice/dev_backoffice.h"
#include "features/auth/presentation/change_pin_controller.h"
#include "features/auth/presentation/pin_policy_controller.h"
#include "features/auth/providers/auth_notifier.h"
#include "features/auth/providers/auth_replies.h"
#include "features/auth/providers/cached_members_notifier.h"
#include "features/auth/providers/pin_length_notifier.h"
#include "support/shared_backoffice.h"
#include "support/test_support.h"

#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace std::chrono_literals;
using nlohmann::ordered_json;

namespace
{

// The role is passed on exactly as written, so a case can try a spelling such as "Owner".
Member member(const char *userId, const char *role)
{
    return auth::readMember(ordered_json{{"user_id", userId},
                                         {"email", std::string(userId) + "@vidivo.test"},
                                         {"display_name", userId},
                                         {"role", role},
                                         {"status", "active"}});
}

// A scope whose client talks to the back office, signed in as a seed account through a token of
// its own (the controllers need a session, not the sign-in flow).
class PinControllersTest : public ::testing::Test
{
protected:
    // The fake platform goes into the scope before any service is fetched from it.
    PinControllersTest() : fakes(installFakePlatform(scope))
    {
        sharedBackoffice().reset();
        useSharedBackoffice(scope);
    }

    // No member list is set here: saving a PIN and choosing a policy work without one. The tests
    // of the policy row set their own.
    void signIn(const char *email, const char *userId)
    {
        const std::string token = sharedBackoffice().issueToken(email, "str_downtown");
        scope.get<ApiSessionNotifier>().set(
            ApiSession(QString::fromStdString(token), QString::fromLatin1(userId),
                       QStringLiteral("tnt_vidivo_demo"), QStringLiteral("cmp_vidivo_retail"),
                       QStringLiteral("str_downtown")));
    }

    // Keeps the order in which the requests arrived, so the size of the result is also the number
    // of requests. A body that is not JSON makes parse() throw.
    std::vector<ordered_json> bodiesTo(const std::string &path) const
    {
        std::vector<ordered_json> out;
        for (const auto &r : sharedBackoffice().requests()) {
            if (r.path == path)
                out.push_back(ordered_json::parse(r.body));
        }
        return out;
    }

    MessageBarNotifier &bar() { return scope.get<MessageBarNotifier>(); }
    // The length in force now, as opposed to the one a form took when it was opened.
    int pinLength() { return scope.get<PinLengthNotifier>().length(); }

    // Must stay declared before fakes: members are built in the order of declaration, and fakes is
    // built from scope.
    AppScope scope;
    FakePlatform fakes;
};

TEST_F(PinControllersTest, SavesOnlyAPinOfExactlyThePolicyLength)
{
    struct Case {
        const char *name;
        int policy;
        const char *typed;
        // The value after trimming. "  4321 \t" is sent as "4321", while "12 3" keeps its inner
        // blank, counts as four characters and is sent as it is.
        const char *sent; // nullptr: refused before sending
    } cases[] = {
        {"four digits", 4, "1234", "1234"},
        {"blanks around do not count", 4, "  4321 \t", "4321"},
        {"too short", 4, "123", nullptr},
        {"too long", 4, "12345", nullptr},
        {"blanks only", 4, "    ", nullptr},
        {"inner blank counts", 4, "12 3", "12 3"},
        {"empty", 4, "", nullptr},
        {"six digits", 6, "654321", "654321"},
        {"six with blanks", 6, "\n135790 ", "135790"},
        {"four under a six policy", 6, "1234", nullptr},
    };
    signIn("owner@vidivo.test", "usr_owner");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Goes through the server and not just the local notifier, because the back office answers
        // the saves below by itself. The rows are grouped by length, so the change happens once,
        // at the first six-digit row.
        if (pinLength() != c.policy) {
            ASSERT_TRUE(runTask(scope.get<AuthNotifier>().updatePinLengthPolicy(c.policy)));
        }
        sharedBackoffice().clearRequests();
        bar().dismiss();
        // Each row gets a new form and a new counter, so nothing carries over from the row before.
        ChangePinController form;
        form.attach(scope);
        SignalCounter saved(&form, &ChangePinController::saved);
        // The form takes over the policy length here, so this has to follow the policy change
        // above.
        form.begin();
        ASSERT_EQ(form.pinLength(), c.policy);

        form.save(QString::fromLatin1(c.typed));
        if (!c.sent) {
            // The length check runs inside save(), so the refusal and its message are there
            // without any wait.
            EXPECT_FALSE(form.pinChange()->working());
            EXPECT_EQ(bar().text(), QStringLiteral("PIN must be exactly %1 digits.").arg(c.policy));
            EXPECT_TRUE(bar().isError());
            // Gives the event loop a moment to send anything that was queued, so that the empty
            // request list below means something.
            QTest::qWait(20);
            EXPECT_TRUE(bodiesTo("/api/v1/auth/pin/set").empty());
            EXPECT_EQ(saved.count(), 0);
            continue;
        }
        // The operation counts as working from the moment save() returns, which makes the wait
        // below reliable: it cannot end before the request has begun.
        EXPECT_TRUE(form.pinChange()->working());
        ASSERT_TRUE(waitUntil([&] { return !form.pinChange()->working(); }));
        const auto bodies = bodiesTo("/api/v1/auth/pin/set");
        ASSERT_EQ(bodies.size(), 1u);
        EXPECT_EQ(bodies[0].at("pin"), c.sent);
        // The server refuses a PIN with a blank inside; the dialog then stays open, silent.
        const bool accepted = QString::fromLatin1(c.sent).contains(QLatin1Char(' ')) == false;
        EXPECT_EQ(saved.count(), accepted ? 1 : 0);
        EXPECT_EQ(bar().shown(), accepted);
        if (accepted) {
            EXPECT_EQ(bar().text(), QStringLiteral("PIN successfully updated!"));
            EXPECT_EQ(bar().tone(), MessageBarState::Tone::Success);
        }
    }
}

TEST_F(PinControllersTest, SuccessMessageLastsFourSeconds)
{
    signIn("cashier@vidivo.test", "usr_cashier");
    ChangePinController form;
    form.attach(scope);
    // Saved without begin(): a form that has just been attached already accepts four digits.
    form.save(QStringLiteral("9876"));
    ASSERT_TRUE(waitUntil([&] { return !form.pinChange()->working(); }));
    ASSERT_EQ(bar().text(), QStringLiteral("PIN successfully updated!"));
    // The message runs on the fake clock, so no real time has to pass. At 3999 ms it is still up,
    // and one more millisecond makes the full four seconds.
    fakes.clock->advance(3999ms);
    EXPECT_TRUE(bar().shown());
    fakes.clock->advance(1ms);
    EXPECT_FALSE(bar().shown());
}

TEST_F(PinControllersTest, FailedSaveShowsNothingAndAllowsAnotherTry)
{
    struct Case {
        const char *name;
        int status;
        const char *body;
    } cases[] = {
        {"server error", 500, R"({"error":{"code":"INTERNAL","message":"down"}})"},
        {"refused", 422, R"({"error":{"code":"INVALID_PIN_FORMAT","message":"no"}})"},
    };
    signIn("owner@vidivo.test", "usr_owner");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sharedBackoffice().clearFaults();
        sharedBackoffice().forceReply("/api/v1/auth/pin/set", c.status, c.body);
        // Removes the success message of the previous row, which would otherwise still be shown at
        // the check below.
        bar().dismiss();
        ChangePinController form;
        form.attach(scope);
        SignalCounter saved(&form, &ChangePinController::saved);
        form.save(QStringLiteral("2468"));
        ASSERT_TRUE(waitUntil([&] { return !form.pinChange()->working(); }));
        EXPECT_EQ(saved.count(), 0);
        EXPECT_FALSE(bar().shown());

        // The second try uses the same form and the same PIN, now with the back office answering
        // by itself. It shows that a failure leaves the form ready, and the counter goes from 0 to
        // 1.
        sharedBackoffice().clearFaults();
        form.save(QStringLiteral("2468"));
        ASSERT_TRUE(waitUntil([&] { return !form.pinChange()->working(); }));
        EXPECT_EQ(saved.count(), 1);
    }
}

TEST_F(PinControllersTest, ASecondSaveWhileOneRunsSendsNothing)
{
    signIn("owner@vidivo.test", "usr_owner");
    // Long enough for all the calls below to fall into the time of the first request.
    sharedBackoffice().setLatency("/api/v1/auth/pin/set", 300ms);
    ChangePinController form;
    form.attach(scope);
    SignalCounter saved(&form, &ChangePinController::saved);
    form.save(QStringLiteral("1357"));
    form.save(QStringLiteral("1357"));
    form.save(QStringLiteral("12")); // not even the length check while one runs
    EXPECT_FALSE(bar().shown());
    ASSERT_TRUE(waitUntil([&] { return !form.pinChange()->working(); }));
    // The extra calls are dropped, not queued: after the first request has ended there is still
    // one body and one signal.
    EXPECT_EQ(bodiesTo("/api/v1/auth/pin/set").size(), 1u);
    EXPECT_EQ(saved.count(), 1);
}

// No session is needed, because the one save here is refused by the length check before anything
// is sent.
TEST_F(PinControllersTest, PinLengthIsTakenWhenTheDialogOpens)
{
    ChangePinController form;
    form.attach(scope);
    form.begin();
    EXPECT_EQ(form.prompt(), "Enter a new 4-digit PIN code for quick lock screen access.");
    // The policy changes while the form is in use. The form keeps the 4 it took in begin(), so the
    // six digits below are refused with the message for four.
    scope.get<PinLengthNotifier>().set(6);
    EXPECT_EQ(form.pinLength(), 4);
    form.save(QStringLiteral("123456"));
    EXPECT_EQ(bar().text(), "PIN must be exactly 4 digits.");

    // Attached after the first begin(), so the one signal counted is the change from 4 to 6.
    SignalCounter changed(&form, &ChangePinController::pinLengthChanged);
    form.begin();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(form.prompt(), "Enter a new 6-digit PIN code for quick lock screen access.");
}

TEST_F(PinControllersTest, PolicyChoiceFollowsTheServerReply)
{
    struct Case {
        const char *name;
        int policyBefore;
        // A place in the option list and not a length: 0 is four digits, 1 is six.
        int chosenIndex;
        int forcedStatus; // 0: the back office answers itself
        const char *forcedBody;
        // The length expected in force at the end. It follows the reply, so it can differ from the
        // choice, and it stays as before when the reply is an error or carries no usable integer.
        int policyAfter;
        const char *message; // nullptr: nothing shown
    } cases[] = {
        {"to six", 4, 1, 0, nullptr, 6, "PIN Policy changed to 6-digits!"},
        {"back to four", 6, 0, 0, nullptr, 4, "PIN Policy changed to 4-digits!"},
        // The server's length becomes the policy; the message names the operator's choice.
        {"server keeps six", 6, 0, 200, R"({"pin_length":6})", 6,
         "PIN Policy changed to 4-digits!"},
        {"server error", 4, 1, 500, R"({"error":{"code":"X","message":"down"}})", 4, nullptr},
        {"reply without length", 4, 1, 200, R"({"updated":true})", 4, nullptr},
        {"length not an integer", 4, 1, 200, R"({"pin_length":"6"})", 4, nullptr},
    };
    signIn("admin@vidivo.test", "usr_admin");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sharedBackoffice().clearFaults();
        // Puts the starting length in place directly, whatever the previous row ended with.
        scope.get<PinLengthNotifier>().set(c.policyBefore);
        if (c.forcedStatus)
            sharedBackoffice().forceReply("/api/v1/pos/settings", c.forcedStatus, c.forcedBody);
        sharedBackoffice().clearRequests();
        bar().dismiss();
        PinPolicyController policy;
        policy.attach(scope);
        EXPECT_EQ(policy.options(), QStringList({"4-Digit PIN", "6-Digit PIN"}));
        const int shownBefore = c.policyBefore == 4 ? 0 : 1;
        EXPECT_EQ(policy.currentIndex(), shownBefore);

        policy.choose(c.chosenIndex);
        EXPECT_TRUE(policy.policyChange()->working());
        // The choice shows at once, before the server has agreed. In the "server error" row the
        // index goes from 0 to 1 and falls back to 0 when the request fails.
        EXPECT_EQ(policy.currentIndex(), c.chosenIndex);
        ASSERT_TRUE(waitUntil([&] { return !policy.policyChange()->working(); }));

        const auto bodies = bodiesTo("/api/v1/pos/settings");
        ASSERT_EQ(bodies.size(), 1u);
        // The body carries the length that was chosen, even in the row where the server answers
        // with another one.
        EXPECT_EQ(bodies[0], ordered_json({{"pin_length", c.chosenIndex == 0 ? 4 : 6}}));
        EXPECT_EQ(pinLength(), c.policyAfter);
        // After the reply the index follows the length in force. In the "server keeps six" row it
        // goes from 1 to 0 and back to 1.
        EXPECT_EQ(policy.currentIndex(), c.policyAfter == 4 ? 0 : 1);
        EXPECT_EQ(bar().shown(), c.message != nullptr);
        if (c.message) {
            EXPECT_EQ(bar().text(), QString::fromLatin1(c.message));
        }
    }
}

TEST_F(PinControllersTest, PolicyIsChangedOneRequestAtATime)
{
    signIn("owner@vidivo.test", "usr_owner");
    sharedBackoffice().setLatency("/api/v1/pos/settings", 300ms);
    PinPolicyController policy;
    policy.attach(scope);
    // Only this first choice counts. The next two come while it is running and are dropped, so the
    // result is six digits from a single request.
    policy.choose(1);
    policy.choose(0);
    policy.choose(1);
    ASSERT_TRUE(waitUntil([&] { return !policy.policyChange()->working(); }));
    EXPECT_EQ(bodiesTo("/api/v1/pos/settings").size(), 1u);
    EXPECT_EQ(pinLength(), 6);

    // Picking the policy in force again sends nothing.
    sharedBackoffice().clearRequests();
    // Index 1 is already in force after the change above, so no operation starts.
    policy.choose(1);
    EXPECT_FALSE(policy.policyChange()->working());
    QTest::qWait(20);
    EXPECT_TRUE(bodiesTo("/api/v1/pos/settings").empty());
}

TEST_F(PinControllersTest, PolicyRowIsForOwnersAndAdminsOnly)
{
    struct Case {
        const char *name;
        const char *sessionUser; // nullptr: no session
        // In the "owner" row the session's user comes second, and in the "member" row an owner
        // stands beside them. Both show that the entry is found by user id, not by its place or by
        // any owner in the list.
        QList<Member> members;
        bool available;
    } cases[] = {
        {"owner", "usr_a", {member("usr_b", "member"), member("usr_a", "owner")}, true},
        {"admin", "usr_a", {member("usr_a", "admin")}, true},
        {"member", "usr_a", {member("usr_a", "member"), member("usr_b", "owner")}, false},
        {"role case matters", "usr_a", {member("usr_a", "Owner")}, false},
        {"no entry", "usr_a", {member("usr_b", "owner")}, false},
        {"no members", "usr_a", {}, false},
        {"no session", nullptr, {member("usr_a", "owner")}, false},
        {"entry without role",
         "usr_a",
         {auth::readMember(ordered_json{{"user_id", "usr_a"}})},
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A scope for each row, so that it starts without session and members and the row begins
        // as not available.
        AppScope s;
        [[maybe_unused]] FakePlatform f = installFakePlatform(s);
        PinPolicyController policy;
        policy.attach(s);
        // Attached before the data goes in, so that each change of availability is counted.
        SignalCounter changes(&policy, &PinPolicyController::availableChanged);
        s.get<CachedMembersNotifier>().set(c.members);
        if (c.sessionUser) {
            s.get<ApiSessionNotifier>().set(ApiSession(
                QStringLiteral("t"), QString::fromLatin1(c.sessionUser), QStringLiteral("tnt")));
        }
        EXPECT_EQ(policy.available(), c.available);
        // One signal when the row becomes available and none when it stays hidden: setting members
        // or session without a change in the result must not signal.
        EXPECT_EQ(changes.count(), c.available ? 1 : 0);
    }
}

TEST_F(PinControllersTest, PolicyRowFollowsSessionAndMembers)
{
    PinPolicyController policy;
    policy.attach(scope);
    auto &members = scope.get<CachedMembersNotifier>();
    auto &session = scope.get<ApiSessionNotifier>();
    // One controller lives through all the steps below. The two inputs change in turn, so each of
    // them has to trigger a new result by itself.
    members.set({member("usr_a", "member"), member("usr_b", "admin")});
    session.set(ApiSession(QStringLiteral("t"), QStringLiteral("usr_a"), QStringLiteral("tnt")));
    EXPECT_FALSE(policy.available());
    // Another operator unlocks the register.
    session.set(ApiSession(QStringLiteral("u"), QStringLiteral("usr_b"), QStringLiteral("tnt")));
    EXPECT_TRUE(policy.available());
    // Their role is lowered on the server and the list is reloaded.
    members.set({member("usr_a", "member"), member("usr_b", "member")});
    EXPECT_FALSE(policy.available());
    members.set({member("usr_b", "owner")});
    EXPECT_TRUE(policy.available());
    // The list still names usr_b as owner, but without a session there is no user to look up.
    session.set(std::nullopt);
    EXPECT_FALSE(policy.available());
}

TEST_F(PinControllersTest, NoPinInTheLogWhenSavingFails)
{
    signIn("owner@vidivo.test", "usr_owner");
    // Starts before the save, so that all it logs is caught.
    LogCapture log;
    sharedBackoffice().forceReply("/api/v1/auth/pin/set", 500, "down", "text/plain");
    ChangePinController form;
    form.attach(scope);
    form.save(QStringLiteral("8093"));
    ASSERT_TRUE(waitUntil([&] { return !form.pinChange()->working(); }));
    const QString text = log.joined();
    // Shows that the failure was logged and captured. Without this check, the missing PIN below
    // could just mean an empty log.
    EXPECT_TRUE(text.contains(QStringLiteral("Failed to set the PIN")));
    EXPECT_FALSE(text.contains(QStringLiteral("8093")));
}

} // namespace
