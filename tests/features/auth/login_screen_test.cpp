#include "core/api/http_client_config.h"
#include "core/platform/fakes/fake_app_paths.h"
#include "dev_backoffice/dev_backoffice.h"
#include "features/auth/providers/auth_notifier.h"
#include "support/qml_fixture.h"
#include "support/shared_backoffice.h"
#include "support/test_support.h"

#include <QPointer>
#include <QQuickItem>
#include <QTest>
#include <chrono>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace
{

// The sign-in page in a window, its scope talking to the back office.
class LoginScreenTest : public QmlFixture
{
protected:
    void SetUp() override
    {
        sharedBackoffice().reset();
        useSharedBackoffice(scope);
        ASSERT_TRUE(
            load("import QtQuick\nimport Vidivo\n"
                 "Window { width: 1280; height: 800; LoginScreen { anchors.fill: parent } }"));
    }

    AuthNotifier &auth() { return scope.get<AuthNotifier>(); }
    size_t signIns() const
    {
        size_t n = 0;
        for (const auto &r : sharedBackoffice().requests())
            n += r.path == "/api/v1/auth/login";
        return n;
    }
    void type(const char *field, const QString &text)
    {
        QQuickItem *input = find((std::string(field) + "Input").c_str());
        ASSERT_TRUE(input);
        click(input);
        ASSERT_TRUE(input->hasActiveFocus());
        typeKeys(text);
    }
    QString errorUnder(const char *field)
    {
        QQuickItem *label = find((std::string(field) + "Error").c_str());
        return label && label->isVisible() ? label->property("text").toString() : QString();
    }
    void typeKeys(const QString &text)
    {
        for (QChar c : text)
            QTest::keyClick(window(), c.toLatin1());
    }
    void pressEnter() { QTest::keyClick(window(), Qt::Key_Return); }
};

TEST_F(LoginScreenTest, ChecksTheFieldsOnSubmissionOnly)
{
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
    find("emailFieldInput")->setProperty("text", QString());
    EXPECT_EQ(errorUnder("emailField"), "");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.email);
        sharedBackoffice().clearRequests();
        find("emailFieldInput")->setProperty("text", QString());
        find("passwordFieldInput")->setProperty("text", QString());
        type("emailField", QString::fromLatin1(c.email));
        type("passwordField", QString::fromLatin1(c.password));
        click(find("submitButton"));
        EXPECT_EQ(errorUnder("emailField"), c.emailError);
        EXPECT_EQ(errorUnder("passwordField"), c.passwordError);
        if (c.sent) {
            EXPECT_TRUE(waitUntil([this] { return auth().hasError(); }));
        }
        QTest::qWait(50);
        EXPECT_EQ(signIns(), c.sent ? 1u : 0u);
    }
}

TEST_F(LoginScreenTest, AskedCodeIsShownFocusedAndRequired)
{
    type("emailField", QStringLiteral("mfa@vidivo.test"));
    type("passwordField", QStringLiteral("demo1234"));
    pressEnter();
    ASSERT_TRUE(waitUntil([this] { return auth().mfaRequired() && !auth().isLoading(); }));
    // The field exists only while a code is asked for.
    QPointer<QQuickItem> code = find("codeFieldInput");
    ASSERT_TRUE(code);
    EXPECT_TRUE(code->isVisible());
    EXPECT_TRUE(waitUntil([code] { return code->hasActiveFocus(); }));
    EXPECT_TRUE(find("loginErrorBox")->isVisible());

    sharedBackoffice().clearRequests();
    pressEnter();
    EXPECT_EQ(errorUnder("codeField"), "Authenticator or recovery code is required");
    EXPECT_EQ(signIns(), 0u);

    typeKeys(QStringLiteral("246810"));
    EXPECT_EQ(code->property("text").toString(), "246810");
    pressEnter();
    // This account works in several stores: the code is accepted and the choice follows.
    EXPECT_TRUE(waitUntil([this] { return auth().needsStoreSelection(); }))
        << auth().errorMessage().toStdString();
    EXPECT_TRUE(waitUntil([&code] { return !code || !code->isVisible(); }));
}

TEST_F(LoginScreenTest, SeveralStoresOfferTheChoiceWithTheFieldsKept)
{
    type("emailField", QStringLiteral("owner@vidivo.test"));
    type("passwordField", QStringLiteral("demo1234"));
    pressEnter();
    ASSERT_TRUE(waitUntil([this] { return auth().needsStoreSelection(); }));

    QQuickItem *stores = find("storeDropDown");
    ASSERT_TRUE(stores);
    EXPECT_TRUE(stores->isVisible());
    EXPECT_EQ(stores->property("count").toInt(), 2);
    EXPECT_EQ(stores->property("currentIndex").toInt(), 0);
    QQuickItem *button = find("submitButton");
    EXPECT_EQ(button->property("text").toString(), "Access POS Store");
    QQuickItem *email = find("emailFieldInput");
    EXPECT_FALSE(email->isEnabled());
    EXPECT_EQ(email->property("text").toString(), "owner@vidivo.test");
    EXPECT_EQ(find("passwordFieldInput")->property("text").toString(), "demo1234");

    click(button);
    EXPECT_TRUE(waitUntil([this] { return auth().isAuthenticated(); }));
}

TEST_F(LoginScreenTest, EnterSubmitsAtEveryStep)
{
    // Credentials, then the store choice, from the keyboard alone.
    type("emailField", QStringLiteral("owner@vidivo.test"));
    QTest::keyClick(window(), Qt::Key_Tab);
    EXPECT_TRUE(find("passwordFieldInput")->hasActiveFocus());
    typeKeys(QStringLiteral("demo1234"));
    pressEnter();
    ASSERT_TRUE(waitUntil([this] { return auth().needsStoreSelection() && !auth().isLoading(); }));

    QQuickItem *stores = find("storeDropDown");
    EXPECT_TRUE(waitUntil([stores] { return stores->hasActiveFocus(); }));
    // The arrow keys pick a store without opening the list; Enter then goes in with it.
    QTest::keyClick(window(), Qt::Key_Down);
    EXPECT_EQ(auth().selectedStoreIndex(), 1);
    QTest::keyClick(window(), Qt::Key_Enter);
    EXPECT_TRUE(waitUntil([this] { return auth().isAuthenticated(); }))
        << auth().errorMessage().toStdString();
}

TEST_F(LoginScreenTest, EnterOnTheFocusedButtonSubmits)
{
    type("emailField", QStringLiteral("owner@vidivo.test"));
    type("passwordField", QStringLiteral("demo1234"));
    QQuickItem *button = find("submitButton");
    button->forceActiveFocus(Qt::TabFocusReason);
    pressEnter();
    ASSERT_TRUE(waitUntil([this] { return auth().needsStoreSelection() && !auth().isLoading(); }));
    button->forceActiveFocus(Qt::TabFocusReason);
    pressEnter();
    EXPECT_TRUE(waitUntil([this] { return auth().isAuthenticated(); }));
}

TEST_F(LoginScreenTest, FitsSmallAndLargeWindowsInFormOrder)
{
    const auto sceneRect = [](QQuickItem *item) {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    };
    for (const QSize size : {QSize(600, 900), QSize(1280, 800)}) {
        SCOPED_TRACE(size.width());
        window()->resize(size);
        EXPECT_TRUE(waitUntil([&] { return window()->contentItem()->size() == QSizeF(size); }));
        // With both check messages shown, nothing in the form overlaps or leaves the window.
        find("emailFieldInput")->setProperty("text", QString());
        find("passwordFieldInput")->setProperty("text", QString());
        click(find("submitButton"));
        QTest::qWait(100); // the layout places the messages at the next polish
        std::vector<QQuickItem *> items;
        for (const char *name : {"emailFieldInput", "emailFieldError", "passwordFieldInput",
                                 "passwordFieldError", "submitButton"}) {
            QQuickItem *item = find(name);
            ASSERT_TRUE(item && item->isVisible()) << name;
            EXPECT_TRUE(QRectF(QPointF(), QSizeF(size)).contains(sceneRect(item))) << name;
            items.push_back(item);
        }
        for (size_t i = 0; i + 1 < items.size(); ++i)
            EXPECT_FALSE(sceneRect(items[i]).intersects(sceneRect(items[i + 1])))
                << items[i]->objectName().toStdString();
        for (const char *name : {"emailFieldInput", "passwordFieldInput", "submitButton"})
            EXPECT_GE(find(name)->height(), 40) << name;
        EXPECT_GE(find("passwordFieldReveal")->height(), 40);

        // Tab walks the form top to bottom.
        click(find("emailFieldInput"));
        for (const char *name : {"passwordFieldInput", "passwordFieldReveal", "submitButton"}) {
            QTest::keyClick(window(), Qt::Key_Tab);
            EXPECT_TRUE(find(name)->hasActiveFocus()) << name;
        }
    }
}

TEST_F(LoginScreenTest, ADoublePressSendsOneSignIn)
{
    sharedBackoffice().setLatency("/api/v1/auth/login", 300ms);
    type("emailField", QStringLiteral("single@vidivo.test"));
    type("passwordField", QStringLiteral("demo1234"));
    QQuickItem *button = find("submitButton");
    click(button);
    click(button);
    pressEnter();
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(waitUntil([this] { return auth().isAuthenticated(); }));
    EXPECT_EQ(signIns(), 1u);
}

TEST_F(LoginScreenTest, TakeoverRefusedAndAccepted)
{
    // The account is active on another register.
    AppScope other;
    [[maybe_unused]] FakePlatform otherFakes = installFakePlatform(other);
    other.provide<HttpClientConfig>(std::make_unique<HttpClientConfig>(
        HttpClientConfig{QString::fromStdString(sharedBackoffice().baseUrl()), {}}));
    fakes.paths->m_hostName = QStringLiteral("till-02");
    ASSERT_TRUE(runTask(other.get<AuthNotifier>().login(QStringLiteral("single@vidivo.test"),
                                                        QStringLiteral("demo1234"), {}, false)));

    type("emailField", QStringLiteral("single@vidivo.test"));
    type("passwordField", QStringLiteral("demo1234"));
    pressEnter();
    QQuickItem *dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        dialog = find<QQuickItem>("takeoverCancel");
        return dialog && dialog->isVisible();
    }));
    const QString refusal = auth().errorMessage();
    EXPECT_FALSE(refusal.isEmpty());
    click(find("takeoverCancel"));
    QTest::qWait(300);
    EXPECT_EQ(auth().errorMessage(), refusal);
    EXPECT_FALSE(auth().isAuthenticated());

    // The dialog gave the focus back to nothing: the field takes it again.
    click(find("passwordFieldInput"));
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
    for (auto it = requests.rbegin(); it != requests.rend(); ++it) {
        if (it->path == "/api/v1/auth/login") {
            EXPECT_NE(it->body.find(R"("take_over_existing_session":true)"), std::string::npos);
            break;
        }
    }
}

} // namespace
