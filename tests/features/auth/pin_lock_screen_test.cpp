/*
 * Drives the lock page with simulated keys and clicks against a back office shared by the tests,
 * and checks what is drawn, what the controller holds and which requests go out. The fixture first
 * signs in, raises the PIN length to six, sets the owner's PIN and locks the register, so a test
 * starts on the lock page with no operator chosen. Clicking an operator card makes the page take
 * digits, and the sixth digit sends the sign-in by itself. The reply then either replaces the page
 * with the register or puts a message in the bar. Page and dots are looked up afresh at each
 * check, because a sign-in or sign-out swaps the loaded page.
 */
#include "app/app_fonts.h"
#include "core/api/http_client_config.h"
#include "core/messages/message_bar_notifier.h"
#include "core/theme/app_theme.h"
#include "dev_backoffice/dev_backoffice.h"
#include "features/auth/presentation/pin_lock_controller.h"
#include "features/auth/providers/auth_notifier.h"
#include "features/auth/providers/cached_members_notifier.h"
#include "features/auth/providers/pin_length_notifier.h"
#include "features/pos/providers/theme_mode_notifier.h"
#include "support/qml_fixture.h"
#include "support/shared_backoffice.h"
#include "support/test_support.h"

#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QTest>
#include <chrono>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace std::chrono_literals;

namespace
{

// Must hold digits only, since typeDigits() turns each character into a key code, and six of them
// to fit the policy set in SetUp().
constexpr const char *kOwnerPin = "135790";

// The register window, signed in by e-mail as the owner, with a 6-digit policy and the owner's
// PIN set, then locked: the lock page is on screen.
class PinLockScreenTest : public QmlFixture
{
protected:
    void SetUp() override
    {
        // A function-local static, so the fonts load once per process while the result is still
        // checked for each test.
        static const bool fonts = loadAppFonts();
        EXPECT_TRUE(fonts);
        // The back office outlives a test, so it is reset before this test's scope is pointed at
        // it.
        sharedBackoffice().reset();
        useSharedBackoffice(scope);
        ASSERT_TRUE(load("import Vidivo\nMyApp {}"));
        ASSERT_TRUE(runTask(auth().login(QStringLiteral("owner@vidivo.test"),
                                         QStringLiteral("demo1234"), {}, false)));
        ASSERT_TRUE(runTask(auth().confirmStoreSelection()));
        // The length policy is raised before the PIN is set, so that the six-digit PIN fits the
        // policy in force.
        ASSERT_TRUE(runTask(auth().updatePinLengthPolicy(6)));
        ASSERT_EQ(scope.get<PinLengthNotifier>().length(), 6);
        ASSERT_TRUE(runTask(auth().setPin(QString::fromLatin1(kOwnerPin))));
        auth().lockRegister();
        // The page changes through the event loop, so it is awaited. The null test covers a loader
        // that has no item at that moment.
        ASSERT_TRUE(waitUntil([this] { return page() && page()->objectName() == "lockPage"; }));
        lock = find<PinLockController>("pinLockController");
        ASSERT_TRUE(lock);
    }

    AuthNotifier &auth() { return scope.get<AuthNotifier>(); }
    // Reads the loader's item at each call, so a test sees the page shown now and not one that has
    // been replaced. Null if the loader is not found or holds nothing.
    QQuickItem *page() const
    {
        auto *loader = find("pageLoader");
        return loader ? loader->property("item").value<QQuickItem *>() : nullptr;
    }
    // Maps a character to a key by its distance from '0': '7' gives 7, and Qt::Key_0 + 7 is
    // Qt::Key_7. Qt::KeypadModifier marks the same codes as coming from the numeric keypad.
    void typeDigits(const char *digits, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        for (const char *d = digits; *d; ++d)
            QTest::keyClick(window(), Qt::Key(Qt::Key_0 + (*d - '0')), modifiers);
    }
    // Checks the places 0 to 5, the longest PIN used here. A dot that is not found counts as
    // empty, so the result is 0 when no dots exist.
    int filledDots()
    {
        int filled = 0;
        for (int i = 0; i < 6; ++i) {
            QQuickItem *dot = find(("pinDot_" + std::to_string(i)).c_str());
            filled += dot && dot->property("isFilled").toBool();
        }
        return filled;
    }
    QQuickItem *ownerCard() { return find("operatorCard_usr_owner"); }
    // Matches the PIN sign-in path alone, so the e-mail sign-in, policy change and PIN setting
    // done in SetUp() do not add to the count.
    size_t pinRequests() const
    {
        size_t n = 0;
        for (const auto &r : sharedBackoffice().requests())
            n += r.path == "/api/v1/auth/pin/login";
        return n;
    }
    // Gives the label's text only while the notifier says that the bar is shown, so an empty
    // string can be read as "no message".
    QString messageBarText()
    {
        QQuickItem *bar = find("messageBar");
        return bar && scope.get<MessageBarNotifier>().shown()
                   ? find("messageBarText")->property("text").toString()
                   : QString();
    }

    // Set at the end of SetUp(). It is found in the QML tree and not owned by the fixture.
    PinLockController *lock = nullptr;
};

TEST_F(PinLockScreenTest, SixDigitPinSignsInFromTheKeyboard)
{
    // Key events are sent to the window, and Qt Quick hands them to the item with active focus.
    // Without focus on the page, the typed digits would not reach it.
    EXPECT_TRUE(page()->hasActiveFocus()) << "the lock page holds the keyboard focus";
    EXPECT_TRUE(find("lockedView")->isVisible());

    // No operator yet: digits do nothing and nothing is sent.
    sharedBackoffice().clearRequests();
    typeDigits("135790");
    EXPECT_EQ(lock->enteredLength(), 0);
    EXPECT_EQ(pinRequests(), 0u);

    click(ownerCard());
    EXPECT_TRUE(ownerCard()->property("selected").toBool());
    // The two views cross-fade. Full opacity marks the end of the fade, after which the locked
    // view can be expected to be hidden.
    EXPECT_TRUE(waitUntil([this] { return find("selectedView")->opacity() == 1.0; }));
    EXPECT_FALSE(find("lockedView")->isVisible());
    EXPECT_EQ(find("selectedName")->property("text").toString(), "Olivia Owner");
    EXPECT_EQ(find("selectedRole")->property("text").toString(), "OWNER");
    // The dots are numbered from 0, so pinDot_5 is the sixth.
    EXPECT_TRUE(find("pinDot_5") && find("pinDot_5")->isVisible()) << "six dots";
    EXPECT_EQ(find("pinDots")->property("count").toInt(), 6);

    // Keys: digits (main row and numeric keypad), Backspace, Escape; repeats are ignored.
    typeDigits("12");
    EXPECT_EQ(filledDots(), 2);
    QTest::keyClick(window(), Qt::Key_Backspace);
    EXPECT_EQ(filledDots(), 1);
    QTest::keyClick(window(), Qt::Key_Escape);
    EXPECT_EQ(filledDots(), 0);
    // The last argument marks the event as an auto-repeat, which keyClick() does not offer. With
    // repeats taken, a key held down would fill several dots.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_4, Qt::NoModifier, QStringLiteral("4"), true);
    QCoreApplication::sendEvent(window(), &repeat);
    EXPECT_EQ(filledDots(), 0);

    // Five digits must send nothing. The keypad's 0 then completes 135790, which sends the request
    // with no Enter key.
    typeDigits("13579");
    EXPECT_EQ(filledDots(), 5);
    EXPECT_EQ(pinRequests(), 0u);
    typeDigits("0", Qt::KeypadModifier);
    EXPECT_EQ(filledDots(), 0) << "the dots empty as the request starts";
    EXPECT_TRUE(waitUntil([this] { return auth().isAuthenticated(); }));
    EXPECT_EQ(pinRequests(), 1u);
    EXPECT_TRUE(waitUntil([this] { return page() && page()->objectName() == "registerShell"; }));
}

TEST_F(PinLockScreenTest, KeypadButtonsAndRefusedPin)
{
    click(ownerCard());
    // The two 9s fill two dots, C empties them, 1 fills one and the back key removes it, so the
    // count ends at 0.
    for (const char *key : {"pinKey_9", "pinKey_9", "pinKey_C", "pinKey_1", "pinKey_back"})
        click(find(key));
    EXPECT_EQ(filledDots(), 0);
    // These five digits and the 2 below make 246802, which differs from the owner's PIN, so the
    // server refuses it.
    for (const char *key : {"pinKey_2", "pinKey_4", "pinKey_6", "pinKey_8", "pinKey_0"})
        click(find(key));
    EXPECT_EQ(filledDots(), 5);
    EXPECT_TRUE(page()->hasActiveFocus()) << "a tapped key leaves the focus on the page";
    click(find("pinKey_2"));
    EXPECT_EQ(filledDots(), 0);
    // The dots are already empty when the request starts, so the message is the sign that the
    // refusal has arrived.
    EXPECT_TRUE(waitUntil([this] { return !messageBarText().isEmpty(); }));
    EXPECT_EQ(messageBarText(), "Invalid PIN.");
    EXPECT_EQ(find("messageBar")->property("color").value<QColor>(), AppTheme::destructiveColor())
        << "white on red";
    EXPECT_FALSE(auth().isAuthenticated());
    EXPECT_EQ(page()->objectName(), "lockPage");

    // Still the lock page: the operator types again, and Cancel goes back to the locked view.
    typeDigits("13");
    EXPECT_EQ(filledDots(), 2);
    click(find("cancelButton"));
    EXPECT_FALSE(lock->hasSelection());
    EXPECT_EQ(lock->enteredLength(), 0);
}

TEST_F(PinLockScreenTest, ExitToEmailLoginSignsOut)
{
    QQuickItem *exit = find("exitToEmailLogin");
    ASSERT_TRUE(exit);
    EXPECT_GE(exit->height(), 40);
    click(exit);
    EXPECT_TRUE(waitUntil([this] { return page() && page()->objectName() == "loginScreen"; }));
    EXPECT_FALSE(auth().isAuthenticated());
    // Leaving this way also forgets the store list, so the next sign-in has to fetch it again.
    EXPECT_FALSE(auth().storesKnown());
}

TEST_F(PinLockScreenTest, NoOperatorsShowsTheNotice)
{
    EXPECT_FALSE(find("noOperatorsText")->isVisible());
    // The list is emptied while the page is on screen, and the notice is checked without a wait:
    // the page has to follow the list at once.
    scope.get<CachedMembersNotifier>().set({});
    QQuickItem *notice = find("noOperatorsText");
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->property("text").toString(),
              "No store operators active. Please sync from core admin.");
}

TEST_F(PinLockScreenTest, MemberNamesAndServerMessagesAreShownAsTheyAre)
{
    // The probe supplies the HTML text and counts connections made to it, so a label that treats
    // the text as markup and loads its image is noticed.
    FetchProbe probe;
    const QString html = probe.html();
    auto members = scope.get<CachedMembersNotifier>().state();
    ASSERT_FALSE(members.isEmpty());
    // The member is rebuilt from a changed copy of its fields. The user id stays the same, and the
    // card's object name is made from that id.
    Member::Fields named = members.first().fields();
    named.displayName = html;
    members.first() = Member(named);
    scope.get<CachedMembersNotifier>().set(members);
    const QString id = members.first().userId().value_or(QString());
    QQuickItem *card = find(("operatorCard_" + id.toStdString()).c_str());
    ASSERT_TRUE(card);
    // The card's own name line; its text is elided to the card's width, so compare unelided.
    QQuickItem *name = nullptr;
    // The search stays inside this card because the name label's object name does not carry a user
    // id.
    for (QQuickItem *child : card->findChildren<QQuickItem *>()) {
        if (child->objectName() == "operatorName")
            name = child;
    }
    EXPECT_TRUE(drawsLiterally(name, html));
    click(card);
    EXPECT_TRUE(drawsLiterally(find("selectedName"), html));

    // A refusal the server words in HTML reaches the message bar as text.
    nlohmann::ordered_json refusal;
    refusal["error"]["code"] = "INVALID_PIN";
    refusal["error"]["message"] = html.toStdString();
    // The reply is forced, so even a correct PIN is refused and the message under test reaches the
    // page.
    sharedBackoffice().forceReply("/api/v1/auth/pin/login", 422, refusal.dump());
    typeDigits(kOwnerPin);
    EXPECT_TRUE(waitUntil([this] { return !messageBarText().isEmpty(); }));
    EXPECT_TRUE(drawsLiterally(find("messageBarText"), html));
    // An image load would start a little after the text is drawn. Counting without this pause
    // could give 0 too early.
    QTest::qWait(200);
    EXPECT_EQ(probe.connections(), 0) << "an <img> source was fetched";
}

// Every visible text of `item` is shown whole and inside the window's width.
void expectNoClippedText(QQuickItem *item, qreal windowWidth)
{
    // A view that has been faded out can still report itself visible, so opacity is tested too.
    // Returning here also skips the children, which are hidden along with their parent.
    if (!item->isVisible() || item->opacity() == 0)
        return;
    // Label derives from the same C++ class as Text, so this test covers both.
    if (item->inherits("QQuickText")) {
        const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        EXPECT_FALSE(item->property("truncated").toBool())
            << "cut: " << item->property("text").toString().toStdString();
        // Half a pixel is allowed for rounding on either side: in a 600 wide window a right edge
        // at 600.4 passes and one at 601 fails.
        EXPECT_GE(r.left(), -0.5) << item->property("text").toString().toStdString();
        EXPECT_LE(r.right(), windowWidth + 0.5) << item->property("text").toString().toStdString();
        if (item->property("wrapMode").toInt() == 0 && item->property("elide").toInt() == 0) {
            EXPECT_LE(item->property("contentWidth").toReal(), item->width() + 1)
                << "wider than its box: " << item->property("text").toString().toStdString();
        }
    }
    // Follows the visual tree, which includes the items that a Repeater creates.
    for (QQuickItem *child : item->childItems())
        expectNoClippedText(child, windowWidth);
}

TEST_F(PinLockScreenTest, WholeTextAndTouchSizesAtBothWindowSizes)
{
    // When the variable is unset the string is empty and no pictures are written; the checks run
    // all the same.
    const QString shots = qEnvironmentVariable("VIDIVO_SCREENSHOT_DIR");
    struct Size {
        int w, h;
    } sizes[] = {{1280, 800}, {600, 900}};
    for (bool dark : {true, false}) {
        scope.get<ThemeModeNotifier>().setDark(dark);
        for (const Size &s : sizes) {
            for (bool selected : {false, true}) {
                SCOPED_TRACE(testing::Message() << s.w << "x" << s.h << (dark ? " dark" : " light")
                                                << (selected ? " selected" : " locked"));
                window()->resize(s.w, s.h);
                // The pass before may have left an operator selected with two digits typed, so
                // each pass starts again from the locked view.
                lock->cancel();
                if (selected) {
                    click(ownerCard());
                    typeDigits("12");
                }
                QTest::qWait(400); // theme fade and cross-fade
                expectNoClippedText(page(), s.w);
                // The names come from both views and are looked up in both states, so a control
                // has to exist and keep its size even while its view is hidden.
                for (const char *name : {"exitToEmailLogin", "cancelButton", "pinKey_1",
                                         "pinKey_back", "operatorCard_usr_owner"}) {
                    QQuickItem *control = find(name);
                    ASSERT_TRUE(control) << name;
                    EXPECT_GE(control->height(), 40) << name;
                    EXPECT_LE(control->mapRectToScene(control->boundingRect()).right(), s.w + 0.5)
                        << name;
                }
                EXPECT_LE(ownerCard()->width(), 180);
                // One picture for each of the eight combinations, named for example
                // lock-1280x800-dark-selected.png.
                if (!shots.isEmpty()) {
                    QDir().mkpath(shots);
                    const QString file =
                        QStringLiteral("%1/lock-%2x%3-%4-%5.png")
                            .arg(shots)
                            .arg(s.w)
                            .arg(s.h)
                            .arg(dark ? "dark" : "light", selected ? "selected" : "locked");
                    EXPECT_TRUE(window()->grabWindow().save(file)) << file.toStdString();
                }
            }
        }
    }
}

} // namespace
