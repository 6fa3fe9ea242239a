/*
 * Drives the sign-in page with clicks and key presses and checks both what the window shows and
 * which requests reach the shared back office. A test types credentials, waits until AuthNotifier
 * reaches a state, and then reads page items found by object name. The account typed decides the
 * path: the single-store one goes straight in, the owner stops at the store choice, and the MFA
 * one is asked for a code first. The back office is shared between tests, so both fixtures reset
 * it before they load their page. The second fixture loads the whole application to check the main
 * button after the controls' style has come in.
 */
#include "app/first_frame_notifier.h"
#include "core/api/http_client_config.h"
#include "core/platform/fakes/fake_app_paths.h"
#include "dev_backoffice/dev_backoffice.h"
#include "features/auth/presentation/login_controller.h"
#include "features/auth/providers/auth_notifier.h"
#include "features/pos/providers/theme_mode_notifier.h"
#include "support/qml_fixture.h"
#include "support/shared_backoffice.h"
#include "support/test_support.h"

#include <QDir>
#include <QFont>
#include <QPointer>
#include <QQuickItem>
#include <QTest>
#include <chrono>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace std::chrono_literals;

namespace
{

// The sign-in page in a window, its scope talking to the back office.
class LoginScreenTest : public QmlFixture
{
protected:
    // The reset comes first because tests compare exact request counts and set latencies and
    // forced replies on an object that outlives them. The scope is pointed at the back office
    // before the page loads, so the page never runs against another server address.
    void SetUp() override
    {
        sharedBackoffice().reset();
        useSharedBackoffice(scope);
        ASSERT_TRUE(
            load("import QtQuick\nimport Vidivo\n"
                 "Window { width: 1280; height: 800; LoginScreen { anchors.fill: parent } }"));
    }

    AuthNotifier &auth() { return scope.get<AuthNotifier>(); }
    // Adds 0 or 1 for each recorded request, depending on whether its path is exactly the login
    // path. Requests are counted whichever scope sent them, so the takeover test also sees the
    // other register's sign-in here.
    size_t signIns() const
    {
        size_t n = 0;
        for (const auto &r : sharedBackoffice().requests())
            n += r.path == "/api/v1/auth/login";
        return n;
    }
    // The field is named by its stem: "emailField" finds "emailFieldInput". The text is added
    // without emptying the field first, so a test that types into the same field twice has to
    // clear its text property in between. A failed ASSERT leaves only this helper; the calling
    // test goes on.
    void type(const char *field, const QString &text)
    {
        QQuickItem *input = find((std::string(field) + "Input").c_str());
        ASSERT_TRUE(input);
        click(input);
        ASSERT_TRUE(input->hasActiveFocus());
        typeKeys(text);
    }
    // A missing label and a hidden one both give an empty string, so comparing with "" means that
    // no message is on screen, whichever way the page removes it. Text left over in a hidden label
    // is not reported.
    QString errorUnder(const char *field)
    {
        QQuickItem *label = find((std::string(field) + "Error").c_str());
        return label && label->isVisible() ? label->property("text").toString() : QString();
    }
    // The keys go to whatever item has the focus, so the caller has to place it first. toLatin1()
    // turns a character outside Latin-1 into 0, so test texts have to stay within that range.
    void typeKeys(const QString &text)
    {
        for (QChar c : text)
            QTest::keyClick(window(), c.toLatin1());
    }
    void pressEnter() { QTest::keyClick(window(), Qt::Key_Return); }
};

// All four rows run on one page, so a row has to undo what the previous one left: the recorded
// requests and both texts. From the second row on, the page has already been submitted once.
TEST_F(LoginScreenTest, ChecksTheFieldsOnSubmissionOnly)
{
    // An empty expected error means that no message may be visible under that field. The sent flag
    // says whether the submission gets past the page's own checks and reaches the server.
    struct Case {
        const char *email;
        const char *password;
        const char *emailError;
        const char *passwordError;
        bool sent;
    } cases[] = {
        {"", "demo1234", "Email is required", "", false},
        {"a@b.test", "", "", "Password is required", false},
        {"", "", "Email is required", "Password is required", false},
        // Blanks are text: they pass and the server refuses.
        {"   ", " ", "", "", true},
    };
    // Nothing is checked before the first submission.
    type("emailField", QStringLiteral(" "));
    // Typing a blank and then emptying the text is an edit that ends in an empty field. A check
    // made while editing would already show "Email is required" at this point.
    find("emailFieldInput")->setProperty("text", QString());
    EXPECT_EQ(errorUnder("emailField"), "");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.email);
        sharedBackoffice().clearRequests();
        find("emailFieldInput")->setProperty("text", QString());
        find("passwordFieldInput")->setProperty("text", QString());
        // With an empty text no key is sent, but the field is still clicked, so both fields have
        // had the focus before the button is pressed in each row.
        type("emailField", QString::fromLatin1(c.email));
        type("passwordField", QString::fromLatin1(c.password));
        click(find("submitButton"));
        EXPECT_EQ(errorUnder("emailField"), c.emailError);
        EXPECT_EQ(errorUnder("passwordField"), c.passwordError);
        // Only the row with blanks gets an answer from the server. Its refusal is awaited so that
        // the request has been recorded before it is counted.
        if (c.sent) {
            EXPECT_TRUE(waitUntil([this] { return auth().hasError(); }));
        }
        // Showing that nothing was sent takes some time: a request that started late would be
        // missed if the count were read at once, and the expected 0 would hold for the wrong
        // reason.
        QTest::qWait(50);
        EXPECT_EQ(signIns(), c.sent ? 1u : 0u);
    }
}

TEST_F(LoginScreenTest, AskedCodeIsShownFocusedAndRequired)
{
    type("emailField", QStringLiteral("mfa@vidivo.test"));
    type("passwordField", QStringLiteral("demo1234"));
    pressEnter();
    // mfaRequired() alone is not enough: the sign-in must also have finished loading, because the
    // next steps submit the page again with Enter.
    ASSERT_TRUE(waitUntil([this] { return auth().mfaRequired() && !auth().isLoading(); }));
    // The field exists only while a code is asked for.
    QPointer<QQuickItem> code = find("codeFieldInput");
    ASSERT_TRUE(code);
    EXPECT_TRUE(code->isVisible());
    EXPECT_TRUE(waitUntil([code] { return code->hasActiveFocus(); }));
    EXPECT_TRUE(find("loginErrorBox")->isVisible());

    // Drops the sign-in that led to the code step, so the 0 expected below concerns only the
    // submission with the empty code.
    sharedBackoffice().clearRequests();
    pressEnter();
    EXPECT_EQ(errorUnder("codeField"), "Authenticator or recovery code is required");
    EXPECT_EQ(signIns(), 0u);

    // No click comes before these keys, so the refused submission must have left the focus in the
    // code field. If the focus had moved, the text read on the next line would be empty.
    typeKeys(QStringLiteral("246810"));
    EXPECT_EQ(code->property("text").toString(), "246810");
    pressEnter();
    // This account works in several stores: the code is accepted and the choice follows.
    EXPECT_TRUE(waitUntil([this] { return auth().needsStoreSelection(); }))
        << auth().errorMessage().toStdString();
    // A field that is hidden and one that is destroyed both count as gone. The QPointer turns null
    // when the item is deleted, so isVisible() is not called on a dangling pointer.
    EXPECT_TRUE(waitUntil([&code] { return !code || !code->isVisible(); }));
}

TEST_F(LoginScreenTest, SeveralStoresOfferTheChoiceWithTheFieldsKept)
{
    type("emailField", QStringLiteral("owner@vidivo.test"));
    type("passwordField", QStringLiteral("demo1234"));
    pressEnter();
    ASSERT_TRUE(waitUntil([this] { return auth().needsStoreSelection(); }));

    // The store choice appears on the same page as the credentials. Its drop-down starts on index
    // 0 of two stores, so the button can go in without the list being touched.
    QQuickItem *stores = find("storeDropDown");
    ASSERT_TRUE(stores);
    EXPECT_TRUE(stores->isVisible());
    EXPECT_EQ(stores->property("count").toInt(), 2);
    EXPECT_EQ(stores->property("currentIndex").toInt(), 0);
    QQuickItem *button = find("submitButton");
    EXPECT_EQ(button->property("text").toString(), "Access POS Store");
    QQuickItem *email = find("emailFieldInput");
    // The email can no longer be edited at this step, yet both fields keep what was typed.
    EXPECT_FALSE(email->isEnabled());
    EXPECT_EQ(email->property("text").toString(), "owner@vidivo.test");
    EXPECT_EQ(find("passwordFieldInput")->property("text").toString(), "demo1234");

    // One button serves both steps: the first submission sent the credentials, this one confirms
    // the preselected store.
    click(button);
    EXPECT_TRUE(waitUntil([this] { return auth().isAuthenticated(); }));
}

TEST_F(LoginScreenTest, EnterSubmitsAtEveryStep)
{
    // Credentials, then the store choice, from the keyboard alone.
    type("emailField", QStringLiteral("owner@vidivo.test"));
    // Tab is used in place of a click, so the password field has to follow the email field in the
    // focus order.
    QTest::keyClick(window(), Qt::Key_Tab);
    EXPECT_TRUE(find("passwordFieldInput")->hasActiveFocus());
    typeKeys(QStringLiteral("demo1234"));
    pressEnter();
    ASSERT_TRUE(waitUntil([this] { return auth().needsStoreSelection() && !auth().isLoading(); }));

    QQuickItem *stores = find("storeDropDown");
    // The page itself has to move the focus to the drop-down. Waiting for it matters because the
    // Down key that follows goes to whatever item is focused.
    EXPECT_TRUE(waitUntil([stores] { return stores->hasActiveFocus(); }));
    // The arrow keys pick a store without opening the list; Enter then goes in with it.
    QTest::keyClick(window(), Qt::Key_Down);
    // One Down from index 0 gives 1, the second store. The value is read from AuthNotifier and not
    // from the control, which shows that the pick was passed on.
    EXPECT_EQ(auth().selectedStoreIndex(), 1);
    // Key_Enter is the key of the numeric keypad, while pressEnter() sends Key_Return from the
    // main block, so this test covers both.
    QTest::keyClick(window(), Qt::Key_Enter);
    EXPECT_TRUE(waitUntil([this] { return auth().isAuthenticated(); }))
        << auth().errorMessage().toStdString();
}

TEST_F(LoginScreenTest, EnterOnTheFocusedButtonSubmits)
{
    type("emailField", QStringLiteral("owner@vidivo.test"));
    type("passwordField", QStringLiteral("demo1234"));
    QQuickItem *button = find("submitButton");
    // Moves the focus off the password field, so that Enter is handled by the button and not by a
    // text field.
    button->forceActiveFocus(Qt::TabFocusReason);
    pressEnter();
    ASSERT_TRUE(waitUntil([this] { return auth().needsStoreSelection() && !auth().isLoading(); }));
    // The drop-down takes the focus when the store choice appears, so the button has to be focused
    // again before the second Enter.
    button->forceActiveFocus(Qt::TabFocusReason);
    pressEnter();
    EXPECT_TRUE(waitUntil([this] { return auth().isAuthenticated(); }));
}

TEST_F(LoginScreenTest, FitsSmallAndLargeWindowsInFormOrder)
{
    // Turns an item's own rectangle into window coordinates, so that items with different parents
    // can be compared with each other and with the window.
    const auto sceneRect = [](QQuickItem *item) {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    };
    for (const QSize size : {QSize(600, 900), QSize(1280, 800)}) {
        SCOPED_TRACE(size.width());
        window()->resize(size);
        // The content item takes its new size only after the resize has been processed; measuring
        // earlier would use the old layout.
        EXPECT_TRUE(waitUntil([&] { return window()->contentItem()->size() == QSizeF(size); }));
        // With both check messages shown, nothing in the form overlaps or leaves the window.
        find("emailFieldInput")->setProperty("text", QString());
        find("passwordFieldInput")->setProperty("text", QString());
        // Submitting two empty fields brings up both messages, which makes the form as tall as it
        // gets at this step.
        click(find("submitButton"));
        QTest::qWait(100); // the layout places the messages at the next polish
        // Filled in the order from top to bottom, because the overlap check below compares
        // neighbours only.
        std::vector<QQuickItem *> items;
        for (const char *name : {"emailFieldInput", "emailFieldError", "passwordFieldInput",
                                 "passwordFieldError", "submitButton"}) {
            QQuickItem *item = find(name);
            ASSERT_TRUE(item && item->isVisible()) << name;
            // contains() is true only if the whole item lies inside the window, so an item cut off
            // at one edge fails.
            EXPECT_TRUE(QRectF(QPointF(), QSizeF(size)).contains(sceneRect(item))) << name;
            items.push_back(item);
        }
        // Five items give four neighbouring pairs. Writing i + 1 < size() keeps the unsigned
        // arithmetic right even for an empty list, where size() - 1 would wrap around.
        for (size_t i = 0; i + 1 < items.size(); ++i)
            EXPECT_FALSE(sceneRect(items[i]).intersects(sceneRect(items[i + 1])))
                << items[i]->objectName().toStdString();
        for (const char *name : {"emailFieldInput", "passwordFieldInput", "submitButton"})
            EXPECT_GE(find(name)->height(), 40) << name;
        EXPECT_GE(find("passwordFieldReveal")->height(), 40);

        // Tab walks the form top to bottom.
        click(find("emailFieldInput"));
        // Three Tabs from the email field have to reach these three in turn, with the reveal
        // button between the password and the main button. Each Tab starts from where the last one
        // ended, so one wrong stop usually fails the later ones too.
        for (const char *name : {"passwordFieldInput", "passwordFieldReveal", "submitButton"}) {
            QTest::keyClick(window(), Qt::Key_Tab);
            EXPECT_TRUE(find(name)->hasActiveFocus()) << name;
        }
    }
}

TEST_F(LoginScreenTest, ADoublePressSendsOneSignIn)
{
    // The reply is held back so that the second click and the Enter both fall into the running
    // request. Without the delay the first sign-in might be over before they arrive, and they
    // would prove nothing.
    sharedBackoffice().setLatency("/api/v1/auth/login", 300ms);
    type("emailField", QStringLiteral("single@vidivo.test"));
    type("passwordField", QStringLiteral("demo1234"));
    QQuickItem *button = find("submitButton");
    click(button);
    click(button);
    pressEnter();
    // Read while the reply is still outstanding: the button has to be disabled for as long as the
    // sign-in runs.
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(waitUntil([this] { return auth().isAuthenticated(); }));
    EXPECT_EQ(signIns(), 1u);
}

TEST_F(LoginScreenTest, TakeoverRefusedAndAccepted)
{
    // The account is active on another register.
    AppScope other;
    [[maybe_unused]] FakePlatform otherFakes = installFakePlatform(other);
    // Both scopes use the base URL of the same back office, so a session opened by one of them
    // stands in the way of the other.
    other.provide<HttpClientConfig>(std::make_unique<HttpClientConfig>(
        HttpClientConfig{QString::fromStdString(sharedBackoffice().baseUrl()), {}}));
    // These fakes belong to the fixture's scope, so it is the register under test that gets this
    // name, not the other one.
    fakes.paths->m_hostName = QStringLiteral("till-02");
    // The other register has to be signed in before the page tries; otherwise the page's sign-in
    // would succeed and no question would come up.
    ASSERT_TRUE(runTask(other.get<AuthNotifier>().login(QStringLiteral("single@vidivo.test"),
                                                        QStringLiteral("demo1234"), {}, false)));

    type("emailField", QStringLiteral("single@vidivo.test"));
    type("passwordField", QStringLiteral("demo1234"));
    pressEnter();
    QQuickItem *dialog = nullptr;
    // The button is looked up again on each try, because it need not exist before the dialog is
    // shown.
    ASSERT_TRUE(waitUntil([&] {
        dialog = find<QQuickItem>("takeoverCancel");
        return dialog && dialog->isVisible();
    }));
    // Kept for comparison after the cancel, which must neither clear the refusal nor replace it.
    const QString refusal = auth().errorMessage();
    EXPECT_FALSE(refusal.isEmpty());
    click(find("takeoverCancel"));
    // Leaves time for a wrongly repeated sign-in to change the message or the signed-in state
    // before both are checked.
    QTest::qWait(300);
    EXPECT_EQ(auth().errorMessage(), refusal);
    EXPECT_FALSE(auth().isAuthenticated());

    // The dialog gave the focus back to nothing: the field takes it again.
    click(find("passwordFieldInput"));
    // The fields still hold the credentials, so Enter alone repeats the sign-in. It is refused
    // like the first, which makes it the third of the four requests counted below.
    pressEnter();
    ASSERT_TRUE(waitUntil([&] {
        QQuickItem *confirm = find("takeoverConfirm");
        return confirm && confirm->isVisible();
    }));
    QTest::qWait(300);
    click(find("takeoverConfirm"));
    EXPECT_TRUE(waitUntil([this] { return auth().isAuthenticated(); }));
    // The other register's sign-in, the refused one, the repeated one, the takeover.
    EXPECT_EQ(signIns(), 4u);
    const auto requests = sharedBackoffice().requests();
    // Goes backwards to the latest sign-in, which is the confirmed takeover, skipping requests to
    // other paths that came after it. The break leaves the three earlier sign-ins out of the
    // check.
    for (auto it = requests.rbegin(); it != requests.rend(); ++it) {
        if (it->path == "/api/v1/auth/login") {
            EXPECT_NE(it->body.find(R"("take_over_existing_session":true)"), std::string::npos);
            break;
        }
    }
}

TEST_F(LoginScreenTest, ServerTextIsShownAsItIs)
{
    // The probe lives through the whole test and counts connections to its address. Markup that
    // was interpreted instead of drawn as text would try to load its image from there and show up
    // in the count at the end.
    FetchProbe probe;
    const QString html = probe.html();
    // Builds an error reply with the code and the markup nested under "error". Going through the
    // JSON library escapes the quotes in the markup, so the body stays valid.
    const auto refusal = [&](const char *code) {
        nlohmann::ordered_json body;
        body["error"]["code"] = code;
        body["error"]["message"] = html.toStdString();
        return body.dump();
    };
    // The refusal in the error box.
    sharedBackoffice().forceReply("/api/v1/auth/login", 422, refusal("INVALID_CREDENTIALS"));
    type("emailField", QStringLiteral("owner@vidivo.test"));
    type("passwordField", QStringLiteral("demo1234"));
    pressEnter();
    ASSERT_TRUE(waitUntil([this] { return auth().hasError() && !auth().isLoading(); }));
    // Makes sure that the notifier passes the message on unchanged; what is left to check
    // afterwards is only how the page draws it.
    ASSERT_EQ(auth().errorMessage(), html);
    QTest::qWait(100);
    EXPECT_TRUE(drawsLiterally(find("loginErrorText"), html));

    // The takeover question quotes the refusal.
    sharedBackoffice().forceReply("/api/v1/auth/login", 409, refusal("CONCURRENT_LOGIN_DENIED"));
    // The texts are still in the fields, so Enter sends the same credentials again, and this time
    // the forced 409 raises the takeover question.
    pressEnter();
    QQuickItem *question = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        question = find("takeoverQuestion");
        return question && question->isVisible();
    }));
    // The expected text comes from the function that the TakeoverQuestion test checks on its own,
    // so a failure here points to the drawing.
    EXPECT_TRUE(drawsLiterally(question, LoginController::takeoverQuestion(html)));
    click(find("takeoverCancel"));
    QTest::qWait(300);

    // Store names in the store list, shown and listed (the drop-down's own line is a text
    // field, plain by nature).
    sharedBackoffice().clearFaults();
    // The image address stands in single quotes because the name is pasted into the JSON below
    // without escaping; a double quote would end the JSON string early.
    const std::string name = "<b>Down</b>town <img src='" + probe.url().toStdString() + "'>";
    // Two stores are listed so that the choice comes up. Only the first carries markup, which is
    // why entry 0 is the one read below.
    sharedBackoffice().forceReply(
        "/api/v1/stores", 200,
        R"([{"id":"str_downtown","company_id":"cmp_vidivo_retail","code":"DTN","name":")" + name +
            R"(","status":"active"},{"id":"str_harbour","company_id":"cmp_vidivo_retail",)"
            R"("code":"HBR","name":"Harbour Store","status":"active"}])");
    click(find("passwordFieldInput"));
    pressEnter();
    ASSERT_TRUE(waitUntil([this] { return auth().needsStoreSelection() && !auth().isLoading(); }))
        << auth().errorMessage().toStdString();
    QQuickItem *stores = find("storeDropDown");
    ASSERT_TRUE(stores);
    EXPECT_TRUE(waitUntil([stores] { return stores->hasActiveFocus(); }));
    // The list is a popup held in a property of the drop-down. Its open() is called by name
    // through the meta-object, so the test needs no C++ type for it.
    QObject *popup = stores->property("popup").value<QObject *>();
    ASSERT_TRUE(popup);
    QMetaObject::invokeMethod(popup, "open");
    QQuickItem *entry = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        entry = find("storeOptionText_0");
        return entry && entry->isVisible();
    }));
    EXPECT_TRUE(drawsLiterally(entry, QString::fromStdString(name)));
    // A fetch would run in the background, so it gets time to connect before the count is read.
    // The 0 covers the error box, the question and the store list together.
    QTest::qWait(200);
    EXPECT_EQ(probe.connections(), 0);
}

TEST_F(LoginScreenTest, TheRingReplacesTheLabelWhileSigningIn)
{
    // Keeps the sign-in running long enough for the button to be observed between the key press
    // and the answer.
    sharedBackoffice().setLatency("/api/v1/auth/login", 400ms);
    QQuickItem *button = find("submitButton");
    QQuickItem *label = button->property("contentItem").value<QQuickItem *>();
    ASSERT_TRUE(label);
    EXPECT_TRUE(label->isVisible());
    type("emailField", QStringLiteral("single@vidivo.test"));
    type("passwordField", QStringLiteral("demo1234"));
    // Capturing starts before the submission, so a binding loop warning caused by swapping label
    // and ring is recorded.
    LogCapture log;
    pressEnter();
    // Checked without waiting: loading has to begin within the key press itself.
    ASSERT_TRUE(auth().isLoading());
    QQuickItem *ring = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        ring = find("submitProgress");
        return ring && ring->isVisible();
    }));
    EXPECT_FALSE(label->isVisible()) << "label and ring drawn together";
    EXPECT_TRUE(waitUntil([this] { return auth().isAuthenticated(); }));
    // The fixture's window holds nothing but the sign-in page, so no other page takes its place
    // after the sign-in and the ring can still be asked.
    EXPECT_FALSE(ring->isVisible());
    EXPECT_FALSE(log.joined().contains(QLatin1String("Binding loop")))
        << log.joined().toStdString();
}

TEST_F(LoginScreenTest, CodeFieldShowsItsLabelAndItsHint)
{
    type("emailField", QStringLiteral("mfa@vidivo.test"));
    type("passwordField", QStringLiteral("demo1234"));
    pressEnter();
    ASSERT_TRUE(waitUntil([this] { return auth().mfaRequired() && !auth().isLoading(); }));
    QQuickItem *label = find("codeFieldLabel");
    ASSERT_TRUE(label);
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->property("text").toString(), "Authenticator or recovery code");
    QQuickItem *hint = find("codeFieldHint");
    ASSERT_TRUE(hint);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->property("text").toString(), "6-digit code or recovery code");
    // A picture is saved only when the variable names a folder; otherwise the block is skipped and
    // the rest of the test runs the same.
    if (const QString shots = qEnvironmentVariable("VIDIVO_SCREENSHOT_DIR"); !shots.isEmpty()) {
        QDir().mkpath(shots);
        QTest::qWait(300);
        EXPECT_TRUE(window()->grabWindow().save(shots + QStringLiteral("/login-code-field.png")));
    }
    // The label stays above the field once something is typed; the hint goes.
    typeKeys(QStringLiteral("12"));
    EXPECT_TRUE(label->isVisible());
    EXPECT_FALSE(hint->isVisible());
    // Fields without a hint show their label in the field, as before.
    EXPECT_FALSE(find("emailFieldLabel") && find("emailFieldLabel")->isVisible());
}

TEST_F(LoginScreenTest, StoreChoiceAndCardCarryTheirIcons)
{
    // The program's icon, drawn from its own picture at both sizes.
    for (const auto &[name, size] : {std::pair{"titleStripIcon", 18}, {"loginCardIcon", 64}}) {
        // The two icons must be square: 18 by 18 in the title strip and 64 by 64 on the card.
        QQuickItem *icon = find(name);
        ASSERT_TRUE(icon) << name;
        EXPECT_EQ(icon->width(), size) << name;
        EXPECT_EQ(icon->height(), size) << name;
        // 1 is the value of Image.Ready in Qt Quick. It is awaited because a picture may still be
        // loading when its item already exists; one that fails to load never gets there and the
        // wait runs out.
        EXPECT_TRUE(waitUntil([icon] { return icon->property("status").toInt() == 1; })) << name;
    }
    type("emailField", QStringLiteral("owner@vidivo.test"));
    type("passwordField", QStringLiteral("demo1234"));
    pressEnter();
    ASSERT_TRUE(waitUntil([this] { return auth().needsStoreSelection() && !auth().isLoading(); }));
    QQuickItem *icon = find("storeLocationIcon");
    ASSERT_TRUE(icon);
    EXPECT_TRUE(icon->isVisible());
    // The icon is a character from Unicode's private use area, so it is compared by its code
    // point.
    EXPECT_EQ(icon->property("icon").toString(), QStringLiteral("\ue8d1")); // "store"
}

TEST(TakeoverQuestion, RefusalOrTheGeneralSentenceThenABlankLine)
{
    const QString tail = QStringLiteral(
        "Continuing will sign out the other application and move the session to POS Desktop.");
    struct Case {
        QString message;
        QString expected;
    } cases[] = {
        {QString(),
         QStringLiteral("This account is active in another Vidivo application.\n\n") + tail},
        {QStringLiteral("Signed in on till-02."),
         QStringLiteral("Signed in on till-02.\n\n") + tail},
        // The server's text as it came: its own line breaks stay.
        {QStringLiteral("Active on:\ntill-02"), QStringLiteral("Active on:\ntill-02\n\n") + tail},
    };
    // Needs neither a window nor a scope, because takeoverQuestion() is static. An empty message
    // is replaced by the general sentence; other messages are kept, and the tail follows after two
    // line breaks.
    for (const Case &c : cases)
        EXPECT_EQ(LoginController::takeoverQuestion(c.message), c.expected)
            << c.message.toStdString();
}

// With the controls' style loaded (as after the first page other than sign-in), the style's
// capitalised button font must not reach the main button.
class LoginAfterStyleTest : public QmlFixture
{
protected:
    // Loads the whole application and not just the page, so that the sign-in page can be left for
    // the register and built anew. The cue for the style is given after loading, when the first
    // sign-in page already exists.
    void SetUp() override
    {
        sharedBackoffice().reset();
        useSharedBackoffice(scope);
        ASSERT_TRUE(load("import Vidivo\nMyApp {}"));
        scope.get<FirstFrameNotifier>().markShown(); // start-up's cue for the style
    }
    AuthNotifier &auth() { return scope.get<AuthNotifier>(); }
    // Asks for the page before the button, so the result is null once the sign-in page is gone,
    // even if an item of that name were found elsewhere.
    QQuickItem *button()
    {
        QQuickItem *loginScreen = find("loginScreen");
        return loginScreen ? find("submitButton") : nullptr;
    }
    ::testing::AssertionResult reads(const QString &expected)
    {
        // Checks the text and the font together: "Sign In" in an all-capitals font is drawn as
        // SIGN IN while its text property still reads right. Returning an AssertionResult lets a
        // failure print the text and the capitalisation found.
        QQuickItem *b = button();
        if (!b)
            return ::testing::AssertionFailure() << "no sign-in button";
        auto *label = b->property("contentItem").value<QQuickItem *>();
        if (!label)
            return ::testing::AssertionFailure() << "no label";
        const QFont font = label->property("font").value<QFont>();
        if (label->property("text").toString() != expected ||
            font.capitalization() != QFont::MixedCase)
            return ::testing::AssertionFailure()
                   << label->property("text").toString().toStdString() << " capitalisation "
                   << int(font.capitalization());
        return ::testing::AssertionSuccess();
    }
};

TEST_F(LoginAfterStyleTest, MainButtonReadsSignInInEveryState)
{
    EXPECT_TRUE(reads(QStringLiteral("Sign In")));
    // Signs in through the notifier and not through the fields; the page has to follow the change
    // of state by itself.
    ASSERT_TRUE(runTask(
        auth().login(QStringLiteral("owner@vidivo.test"), QStringLiteral("demo1234"), {}, false)));
    ASSERT_TRUE(auth().needsStoreSelection());
    EXPECT_TRUE(reads(QStringLiteral("Access POS Store")));
    ASSERT_TRUE(runTask(auth().confirmStoreSelection()));
    // The old page has to be gone before the sign-out. Otherwise the next wait would find it at
    // once and the test would check the old button again.
    ASSERT_TRUE(waitUntil([this] { return find("loginScreen") == nullptr; }));
    // Signed out from the register: a new sign-in page, the style loaded by now.
    runTask(auth().logout());
    ASSERT_TRUE(waitUntil([this] { return find("loginScreen") != nullptr; }));
    EXPECT_TRUE(reads(QStringLiteral("Sign In")));
    ThemeModeNotifier &theme = scope.get<ThemeModeNotifier>();
    // Changing the theme must leave the label's text and its font as they were.
    theme.toggle();
    EXPECT_TRUE(reads(QStringLiteral("Sign In")));
}

} // namespace
