/*
 * Tests the PIN settings as a user meets them: a small host window holds the settings section and
 * the message bar, and the tests type, click and read the result on screen. A test puts a session
 * and a one-member list straight into the providers instead of going through the sign-in page,
 * sets any forced reply or delay, and then loads the window. Saving a PIN or choosing a policy
 * sends a request to the shared back office, whose reply decides whether the dialog closes, which
 * length is in force and whether a message appears. The recorded requests show what was really
 * sent. Opening and closing are animated, so the helpers wait for these states before going on.
 */
#include "app/app_fonts.h"
#include "core/api/api_session_notifier.h"
#include "core/api/http_client_config.h"
#include "core/messages/message_bar_notifier.h"
#include "dev_backoffice/dev_backoffice.h"
#include "features/auth/providers/auth_replies.h"
#include "features/auth/providers/cached_members_notifier.h"
#include "features/auth/providers/pin_length_notifier.h"
#include "features/pos/providers/theme_mode_notifier.h"
#include "support/qml_fixture.h"
#include "support/shared_backoffice.h"
#include "support/test_support.h"

#include <QDir>
#include <QQuickItem>
#include <QTest>
#include <chrono>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using nlohmann::ordered_json;

namespace
{

// The PIN controls in a card of a window styled like the register's, with its message bar.
constexpr const char *kHost = R"(
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vidivo

ApplicationWindow {
    width: 1280
    height: 800
    Material.theme: AppTheme.dark ? Material.Dark : Material.Light
    Material.accent: AppTheme.primary
    Material.primary: AppTheme.primary
    Material.background: AppTheme.surface
    Material.foreground: AppTheme.text
    color: AppTheme.background
    font: AppTheme.bodyFont

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 8

        Label {
            text: "SECURITY & TERMINAL ACCESS CONFIGURATION"
            font: AppTheme.smallTitleFont
            color: AppTheme.primary
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        AppCard {
            Layout.fillWidth: true
            Layout.preferredHeight: section.implicitHeight + 40

            PinSettingsSection {
                id: section

                anchors.fill: parent
                anchors.margins: 20
            }
        }
        Item {
            Layout.fillHeight: true
        }
    }

    MessageBarHost {}
}
)";

// Built from JSON through auth::readMember, so the role is read as it would be from a reply. The
// user id serves as the display name too.
Member screenMember(const char *userId, const char *role)
{
    return auth::readMember(ordered_json{
        {"user_id", userId}, {"display_name", userId}, {"role", role}, {"status", "active"}});
}

class PinSettingsScreenTest : public QmlFixture
{
protected:
    // Fonts belong to the whole process, so loading them once before the suite is enough.
    static void SetUpTestSuite() { loadAppFonts(); }

    void SetUp() override
    {
        // The tests leave their forced replies and delays in place when they end and count on this
        // reset to remove them.
        sharedBackoffice().reset();
        useSharedBackoffice(scope);
    }

    // Signs in a seed account with a token of its own and gives the member list.
    void signIn(const char *email, const char *userId, const char *role)
    {
        // The back office issues the token itself, so it recognises the requests of this session.
        // The store here is the same one that the session names below.
        const std::string token = sharedBackoffice().issueToken(email, "str_downtown");
        // The list holds this one member, whose role decides whether the policy row is shown.
        scope.get<CachedMembersNotifier>().set({screenMember(userId, role)});
        scope.get<ApiSessionNotifier>().set(
            ApiSession(QString::fromStdString(token), QString::fromLatin1(userId),
                       QStringLiteral("tnt_vidivo_demo"), QStringLiteral("cmp_vidivo_retail"),
                       QStringLiteral("str_downtown")));
    }

    // Called after session, policy and forced replies are in place, so the window shows them from
    // its first frame.
    void show() { ASSERT_TRUE(load(kHost)); }

    size_t requestsTo(const std::string &path) const
    {
        size_t n = 0;
        for (const auto &r : sharedBackoffice().requests())
            n += r.path == path;
        return n;
    }
    // Runs through all the requests, so a later match replaces an earlier one. Without a match the
    // result is empty, which is not valid JSON, so parse it only once a request is known to have
    // gone out.
    std::string lastBodyTo(const std::string &path) const
    {
        std::string body;
        for (const auto &r : sharedBackoffice().requests()) {
            if (r.path == path)
                body = r.body;
        }
        return body;
    }

    // A QML dialog is a QObject but not a QQuickItem, hence the explicit type.
    QObject *dialog() { return find<QObject>("changePinDialog"); }
    // "opened" becomes true when the opening transition has ended. While the dialog is moving,
    // both this and dialogClosed() are false, so neither can stand for the opposite of the other.
    bool dialogOpen()
    {
        QObject *d = dialog();
        return d && d->property("opened").toBool();
    }
    // "visible" stays true until the closing transition has ended, so a true result means the
    // dialog is fully gone. A dialog that is not found does not count as closed.
    bool dialogClosed()
    {
        QObject *d = dialog();
        return d && !d->property("visible").toBool();
    }
    QQuickItem *pinInput() { return find("changePinInput"); }
    QString pinText() { return pinInput()->property("text").toString(); }
    // Sends the characters as they are, so letters and blanks can be tried as well as digits.
    void typeKeys(const char *text)
    {
        for (const char *c = text; *c; ++c)
            QTest::keyClick(window(), *c);
    }
    // Waits for the focus as well as for the opening: keys sent before the input has focus would
    // miss it.
    void openDialog()
    {
        click(find("changePinButton"));
        ASSERT_TRUE(waitUntil([this] { return dialogOpen(); }));
        ASSERT_TRUE(waitUntil([this] { return pinInput() && pinInput()->hasActiveFocus(); }));
    }
    MessageBarNotifier &bar() { return scope.get<MessageBarNotifier>(); }
};

TEST_F(PinSettingsScreenTest, ChangePinWithKeysAndMouse)
{
    signIn("owner@vidivo.test", "usr_owner", "owner");
    show();
    openDialog();
    EXPECT_EQ(find("changePinTitle")->property("text").toString(), "Change Personal PIN");
    EXPECT_EQ(find("changePinPrompt")->property("text").toString(),
              "Enter a new 4-digit PIN code for quick lock screen access.");

    // Enter with too few digits: the message, the dialog stays, nothing is sent.
    typeKeys("12");
    QTest::keyClick(window(), Qt::Key_Return);
    EXPECT_EQ(bar().text(), "PIN must be exactly 4 digits.");
    EXPECT_TRUE(bar().isError());
    EXPECT_TRUE(dialogOpen());
    EXPECT_EQ(requestsTo("/api/v1/auth/pin/set"), 0u);

    // Letters and blanks are not taken; the fifth digit is not either.
    typeKeys("a 3");
    EXPECT_EQ(pinText(), "123");
    typeKeys("45");
    EXPECT_EQ(pinText(), "1234");
    // The field shows one bullet for each digit while its text still holds the real PIN.
    EXPECT_EQ(pinInput()->property("displayText").toString(), QString(4, QChar(0x2022)));
    shoot(QStringLiteral("pin_dialog_1280x800"));
    // The dialog stays open through the new size and the theme change. The typed digits must
    // survive both, as the save below expects "1234".
    resize(600, 900);
    shoot(QStringLiteral("pin_dialog_600x900"));
    scope.get<ThemeModeNotifier>().toggle();
    shoot(QStringLiteral("pin_dialog_other_theme_600x900"));

    click(find("changePinSave"));
    ASSERT_TRUE(waitUntil([this] { return dialogClosed(); }));
    EXPECT_EQ(bar().text(), "PIN successfully updated!");
    EXPECT_EQ(requestsTo("/api/v1/auth/pin/set"), 1u);
    // Compares the whole body, so an extra field would fail the test too.
    EXPECT_EQ(ordered_json::parse(lastBodyTo("/api/v1/auth/pin/set")),
              ordered_json({{"pin", "1234"}}));
    shoot(QStringLiteral("pin_saved_600x900"));

    // Opened again: empty, focused.
    openDialog();
    EXPECT_EQ(pinText(), "");
}

TEST_F(PinSettingsScreenTest, SixDigitPolicyTakesSixDigits)
{
    signIn("owner@vidivo.test", "usr_owner", "owner");
    scope.get<PinLengthNotifier>().set(6);
    // The line above changes the length in the client alone. The forced reply makes the outcome
    // independent of the length that the back office itself holds.
    sharedBackoffice().forceReply("/api/v1/auth/pin/set", 200, R"({"updated":true})");
    show();
    openDialog();
    EXPECT_EQ(find("changePinPrompt")->property("text").toString(),
              "Enter a new 6-digit PIN code for quick lock screen access.");
    typeKeys("1234");
    click(find("changePinSave"));
    EXPECT_EQ(bar().text(), "PIN must be exactly 6 digits.");
    // The four digits refused above are still there, so 5 and 6 complete "123456", and 7 and 8 are
    // not taken.
    typeKeys("5678");
    EXPECT_EQ(pinText(), "123456");
    QTest::keyClick(window(), Qt::Key_Enter); // the keypad's Enter
    ASSERT_TRUE(waitUntil([this] { return dialogClosed(); }));
    EXPECT_EQ(ordered_json::parse(lastBodyTo("/api/v1/auth/pin/set")),
              ordered_json({{"pin", "123456"}}));
}

TEST_F(PinSettingsScreenTest, RefusedSaveKeepsTheDialogAndCancelCloses)
{
    signIn("cashier@vidivo.test", "usr_cashier", "member");
    sharedBackoffice().forceReply("/api/v1/auth/pin/set", 500, "down", "text/plain");
    // The delay keeps the first request running while the second click, Return and Escape arrive,
    // so all three meet a dialog that is busy.
    sharedBackoffice().setLatency("/api/v1/auth/pin/set", 300ms);
    show();
    openDialog();
    typeKeys("2468");
    QQuickItem *save = find("changePinSave");
    click(save);
    click(save);
    QTest::keyClick(window(), Qt::Key_Return);
    QTest::keyClick(window(), Qt::Key_Escape); // not while the request runs
    EXPECT_FALSE(save->isEnabled());
    EXPECT_TRUE(dialogOpen());
    // The button is enabled again when the request ends, which makes it the sign that the refusal
    // has been handled.
    ASSERT_TRUE(waitUntil([save] { return save->isEnabled(); }));
    EXPECT_EQ(requestsTo("/api/v1/auth/pin/set"), 1u);
    EXPECT_TRUE(dialogOpen());
    EXPECT_FALSE(bar().shown());
    // The digits are kept after a failure so that the user can try again. Cancel is what discards
    // them: the next opening shows an empty field.
    EXPECT_EQ(pinText(), "2468");

    click(find("changePinCancel"));
    ASSERT_TRUE(waitUntil([this] { return dialogClosed(); }));
    openDialog();
    EXPECT_EQ(pinText(), "");
    QTest::keyClick(window(), Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([this] { return dialogClosed(); }));
}

TEST_F(PinSettingsScreenTest, PolicyDropDownChangesThePolicy)
{
    signIn("owner@vidivo.test", "usr_owner", "owner");
    show();
    QQuickItem *box = find("pinLengthDropDown");
    ASSERT_TRUE(box);
    EXPECT_TRUE(find("pinPolicyRow")->isVisible());
    EXPECT_EQ(box->property("displayText").toString(), "4-Digit PIN");
    shoot(QStringLiteral("pin_rows_1280x800"));

    click(box);
    QQuickItem *six = nullptr;
    // Clicked once the list has finished opening: during its opening transition it still moves.
    ASSERT_TRUE(waitUntil([&] {
        // Looked up again on each try, since the option may not exist until the list opens.
        // Options are numbered from 0, so number 1 is the six-digit one.
        six = find("pinLengthOption1");
        auto *popup = box->property("popup").value<QObject *>();
        return six && six->isVisible() && popup && popup->property("opened").toBool();
    }));
    shoot(QStringLiteral("pin_policy_open_1280x800"));
    click(six);
    // The length changes when the reply arrives, not on the click, so it has to be awaited. The
    // box is disabled until the request is done.
    ASSERT_TRUE(waitUntil([this] { return scope.get<PinLengthNotifier>().length() == 6; }));
    EXPECT_TRUE(waitUntil([box] { return box->isEnabled(); }));
    EXPECT_EQ(box->property("displayText").toString(), "6-Digit PIN");
    EXPECT_EQ(bar().text(), "PIN Policy changed to 6-digits!");
    EXPECT_EQ(ordered_json::parse(lastBodyTo("/api/v1/pos/settings")),
              ordered_json({{"pin_length", 6}}));
    // The dialog now asks for six digits.
    openDialog();
    EXPECT_EQ(find("changePinPrompt")->property("text").toString(),
              "Enter a new 6-digit PIN code for quick lock screen access.");
    QTest::keyClick(window(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return dialogClosed(); }));

    // A refused change: the box shows the policy in force, no message.
    bar().dismiss();
    sharedBackoffice().forceReply("/api/v1/pos/settings", 500, "down", "text/plain");
    // Leaves time to see the new choice in the box before the refusal puts the old one back.
    sharedBackoffice().setLatency("/api/v1/pos/settings", 200ms);
    box->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(window(), Qt::Key_Up); // keyboard choice of "4-Digit PIN"
    EXPECT_EQ(box->property("displayText").toString(), "4-Digit PIN");
    ASSERT_TRUE(waitUntil([box] { return box->isEnabled(); }));
    // The count covers the whole test: the accepted change to six and this refused one.
    EXPECT_EQ(requestsTo("/api/v1/pos/settings"), 2u);
    EXPECT_EQ(box->property("displayText").toString(), "6-Digit PIN");
    EXPECT_EQ(scope.get<PinLengthNotifier>().length(), 6);
    EXPECT_FALSE(bar().shown());
    resize(600, 900);
    shoot(QStringLiteral("pin_rows_600x900"));
    scope.get<ThemeModeNotifier>().toggle();
    shoot(QStringLiteral("pin_rows_other_theme_600x900"));
}

TEST_F(PinSettingsScreenTest, PolicyRowOnlyForManagers)
{
    signIn("cashier@vidivo.test", "usr_cashier", "member");
    show();
    // The row exists for a member too and is merely hidden, so this pointer can be used again
    // below when the role changes.
    QQuickItem *row = find("pinPolicyRow");
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->isVisible());
    EXPECT_TRUE(find("personalPinRow")->isVisible());
    // Keyboard only: Tab reaches the button (with its focus ring), Space opens the dialog.
    QTest::keyClick(window(), Qt::Key_Tab);
    ASSERT_TRUE(find("changePinButton")->hasActiveFocus());
    shoot(QStringLiteral("pin_rows_member_focus_1280x800"));
    QTest::keyClick(window(), Qt::Key_Space);
    ASSERT_TRUE(waitUntil([this] { return dialogOpen(); }));
    QTest::keyClick(window(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return dialogClosed(); }));

    // The member list reloads with a new role: the row follows.
    scope.get<CachedMembersNotifier>().set({screenMember("usr_cashier", "admin")});
    EXPECT_TRUE(row->isVisible());
    // Ending the session hides the row although the member list still holds an admin.
    scope.get<ApiSessionNotifier>().set(std::nullopt);
    EXPECT_FALSE(row->isVisible());
}

} // namespace
