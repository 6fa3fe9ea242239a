/*
 * Drives the settings page as a user would, with mouse and keys in a real QML window, over fake
 * platform services and a back office shared between tests. A test signs in and seeds stored
 * values first, then loads the page with show(), acts on items found by object name, and checks
 * two sides of the result: what the page draws, and what the notifiers or fake stores now hold.
 * The notifiers, the page and the checks share one scope, so a change made through a notifier must
 * appear on the page, and a click on the page must reach the notifier.
 */
#include "app/app_fonts.h"
#include "core/api/api_session_notifier.h"
#include "core/api/available_store_scopes_notifier.h"
#include "core/api/selected_store_scope_notifier.h"
#include "core/messages/message_bar_notifier.h"
#include "core/offline/local_sync_manager.h"
#include "core/platform/fakes/fake_clock.h"
#include "core/platform/fakes/fake_preference_store.h"
#include "core/platform/fakes/fake_process_launcher.h"
#include "core/platform/fakes/fake_secure_store.h"
#include "core/theme/app_theme.h"
#include "dev_backoffice/dev_backoffice.h"
#include "features/auth/providers/auth_replies.h"
#include "features/auth/providers/cached_members_notifier.h"
#include "features/pos/presentation/pos_screen_controller.h"
#include "features/pos/providers/active_features_notifier.h"
#include "features/pos/providers/business_template_notifier.h"
#include "features/pos/providers/order_tabs_notifier.h"
#include "features/pos/providers/scanner_provider.h"
#include "features/pos/providers/theme_mode_notifier.h"
#include "features/receipt/providers/receipt_settings_notifier.h"
#include "features/settings/presentation/scanner_test_pad_controller.h"
#include "features/settings/presentation/settings_controller.h"
#include "support/qml_fixture.h"
#include "support/shared_backoffice.h"
#include "support/test_support.h"

#include <QFile>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using nlohmann::ordered_json;

namespace
{

// The settings page in a window styled like the register's, with its message bar.
constexpr const char *kHost = R"(
import QtQuick
import QtQuick.Controls.Material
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

    SettingsScreen {
        anchors.fill: parent
    }

    MessageBarHost {}
}
)";

// Goes through the same JSON reader as auth replies, so the role string is parsed rather than set.
// The user id doubles as the display name.
Member member(const char *userId, const char *role)
{
    return auth::readMember(ordered_json{
        {"user_id", userId}, {"display_name", userId}, {"role", role}, {"status", "active"}});
}

// Serves both as the search list of visibleHeadings() and as the full expected page for an owner
// with shift tracking on. A heading has to be listed here to be noticed by the tests, and the
// position in this list decides its position in their results.
const QStringList kHeadings = {"ACTIVE STORE LOCATION",
                               "BUSINESS PROFILE & TYPE",
                               "ACTIVE PLUGINS & FEATURES",
                               "APPEARANCE & VISUALS",
                               "STORE PARAMETERS",
                               "REGISTER SHIFT DRAWER SESSION",
                               "SHIFT REPORTS",
                               "SECURITY & TERMINAL ACCESS CONFIGURATION",
                               "RECEIPT & PRINTING",
                               "HARDWARE & DEVICES INTEGRATIONS",
                               "CUSTOMER DISPLAY",
                               "CUSTOMERS & LOYALTY",
                               "STORE ANALYTICS",
                               "PROMOTIONS & DISCOUNT RULES",
                               "BARCODE SCANNER CALIBRATION",
                               "LOCAL TERMINAL SYNC (DUAL-MACHINE)"};

// Holds the sign-in, lookup, scrolling and typing helpers. The helpers that look up items or send
// input need the window that show() loads, while the signIn helpers work on the scope alone and
// run before it.
class SettingsScreenTest : public QmlFixture
{
protected:
    // Runs once before the first test of the suite, so text is laid out and drawn with the app's
    // fonts from the first window on.
    static void SetUpTestSuite() { loadAppFonts(); }

    void SetUp() override
    {
        // The back office outlives a single test, so its state is cleared before this test's scope
        // is connected to it.
        sharedBackoffice().reset();
        useSharedBackoffice(scope);
    }

    // The role is used twice: it picks the account the token is issued for, and it becomes the
    // role of the cached member. Anything other than "owner" gets the cashier account.
    void signIn(const char *userId, const char *role)
    {
        // Wrapping the literal in std::string makes this compare the characters; two plain char
        // pointers would compare addresses.
        const std::string token = sharedBackoffice().issueToken(
            role == std::string("owner") ? "owner@vidivo.test" : "cashier@vidivo.test",
            "str_downtown");
        // The member is cached before the session is set, so whatever reacts to the new session
        // can already look up the user's role.
        scope.get<CachedMembersNotifier>().set({member(userId, role)});
        scope.get<ApiSessionNotifier>().set(
            ApiSession(QString::fromStdString(token), QString::fromLatin1(userId),
                       QStringLiteral("tnt_vidivo_demo"), QStringLiteral("cmp_vidivo_retail"),
                       QStringLiteral("str_downtown")));
    }
    void signInOwner() { signIn("usr_owner", "owner"); }
    // The role a cashier carries is "member", which takes the second branch of the account choice
    // in signIn().
    void signInCashier() { signIn("usr_cashier", "member"); }

    void show() { ASSERT_TRUE(load(kHost)); }

    // Keys are the part after the prefix: "shiftDrawer" looks up "section_shiftDrawer". The
    // temporary Latin-1 bytes live until find() has returned.
    QQuickItem *section(const QString &key)
    {
        return find(("section_" + key).toLatin1().constData());
    }
    bool shown(const QString &key)
    {
        // A section that cannot be found counts as not shown, the same as one that exists but is
        // hidden.
        QQuickItem *s = section(key);
        return s && s->isVisible();
    }
    // The headings drawn, top to bottom.
    QStringList visibleHeadings()
    {
        // The visual tree: the stack's pages are not object children of the window.
        QList<QQuickItem *> items;
        // A std::function is used because the walk calls itself by name, which a plain auto lambda
        // cannot do.
        const std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
            items.append(item);
            for (QQuickItem *child : item->childItems())
                collect(child);
        };
        collect(window()->contentItem());
        QStringList out;
        // The outer loop runs over kHeadings, so the result comes out in that order, and a heading
        // drawn by two visible items would appear twice and fail the comparison.
        for (const QString &heading : kHeadings) {
            for (QQuickItem *item : std::as_const(items)) {
                // isVisible() is the effective visibility: an item inside a hidden parent is left
                // out even if its own flag was not touched.
                if (item->property("heading").toString() == heading && item->isVisible())
                    out.append(heading);
            }
        }
        return out;
    }
    // Scrolls the page so `item` is in view.
    void reveal(QQuickItem *item)
    {
        // A null item ends this helper here, before it is dereferenced below.
        ASSERT_NE(item, nullptr);
        auto *page = find("settingsPage");
        // Again after the layout has settled: sections above may still be growing.
        for (int pass = 0; pass < 3; ++pass) {
            // Measured against the page's content rather than its viewport, so the position does
            // not change with scrolling and can be turned straight into a contentY.
            const QPointF inPage = item->mapToItem(page->childItems().first(), QPointF(0, 0));
            // Content shorter than the view gives 0 instead of a negative number, which also keeps
            // the bounds of the clamp below in order.
            const qreal maxY =
                std::max(0.0, page->property("contentHeight").toReal() - page->height());
            // Leaves 80 pixels above the item where the page allows it: an item at 500 scrolls the
            // page to 420, one at 50 leaves it at 0, and one near the end stops at maxY.
            page->setProperty("contentY", std::clamp(inPage.y() - 80, 0.0, maxY));
            // Runs the event loop, so bindings and layouts settle before the next pass measures
            // again.
            QTest::qWait(50);
        }
    }
    void clickVisible(QQuickItem *item)
    {
        // Scrolling comes first because a mouse click is delivered at a point in the window, and
        // an item further down the page lies outside it.
        reveal(item);
        click(item);
    }
    void typeKeys(const char *text)
    {
        // The keys go to the window and from there to whatever item has the focus, so a field must
        // be clicked first. The fake clock does not move between them.
        for (const char *c = text; *c; ++c)
            QTest::keyClick(window(), *c);
    }
    QString text(const char *name) { return find(name)->property("text").toString(); }
    MessageBarNotifier &bar() { return scope.get<MessageBarNotifier>(); }
    // The store behind the notifiers: tests seed it before show() and read it afterwards to prove
    // that a change was saved and not just displayed.
    FakePreferenceStore &preferences() { return *fakes.preferences; }

    // Top, middle and bottom of the page.
    void shootPage(const QString &name)
    {
        auto *page = find("settingsPage");
        const qreal maxY = page->property("contentHeight").toReal() - page->height();
        page->setProperty("contentY", 0);
        shoot(name + "_top");
        page->setProperty("contentY", maxY / 2);
        shoot(name + "_middle");
        page->setProperty("contentY", maxY);
        shoot(name + "_bottom");
        // Back to the top, so the next step does not start from wherever the last picture was
        // taken.
        page->setProperty("contentY", 0);
    }
};

// Covers the page as a non-manager sees it, then shows that feature flags and the business
// template can still be changed from there and take effect at once, without reloading the page.
TEST_F(SettingsScreenTest, CashierSeesNoManagerSectionsButSwitchesFlagsAndTemplates)
{
    signInCashier();
    show();
    EXPECT_EQ(text("settingsTitle"), "Register Settings");
    // Eleven of the sixteen headings. Store location, analytics and promotions appear in the
    // owner's test instead, and the two shift sections wait for the shift tracking flag, which is
    // off at this point.
    EXPECT_EQ(
        visibleHeadings(),
        (QStringList{"BUSINESS PROFILE & TYPE", "ACTIVE PLUGINS & FEATURES", "APPEARANCE & VISUALS",
                     "STORE PARAMETERS", "SECURITY & TERMINAL ACCESS CONFIGURATION",
                     "RECEIPT & PRINTING", "HARDWARE & DEVICES INTEGRATIONS", "CUSTOMER DISPLAY",
                     "CUSTOMERS & LOYALTY", "BARCODE SCANNER CALIBRATION",
                     "LOCAL TERMINAL SYNC (DUAL-MACHINE)"}));
    // The security section is drawn for a cashier too; the policy row inside it is what the role
    // hides.
    EXPECT_FALSE(find("pinPolicyRow")->isVisible());
    EXPECT_TRUE(find("personalPinRow")->isVisible());
    EXPECT_TRUE(find("logoutButton")->isVisible());
    shootPage("settings_cashier_1280x800");
    resize(600, 900);
    shootPage("settings_cashier_600x900");
    // Back to the host's own size, so the clicks below act on the wide layout.
    resize(1280, 800);

    // A feature switch, through the real notifier; turning shift tracking on shows the shift
    // sections at once.
    clickVisible(find("featureSwitch_shiftTracking"));
    EXPECT_TRUE(scope.get<ActiveFeaturesNotifier>().isOn(FeatureFlag::shiftTracking));
    EXPECT_TRUE(shown("shiftDrawer"));
    EXPECT_TRUE(shown("shiftReports"));
    // Read from the switch itself, so the notifier and the control must agree after the click.
    EXPECT_TRUE(find("featureSwitch_shiftTracking")->property("checked").toBool());
    clickVisible(find("featureSwitch_shiftTracking"));
    EXPECT_FALSE(scope.get<ActiveFeaturesNotifier>().isOn(FeatureFlag::shiftTracking));
    EXPECT_FALSE(shown("shiftDrawer"));

    // The restaurant chip switches the template at once; the register's main area becomes the
    // floor map.
    scope.get<OrderTabsNotifier>().addTab();
    clickVisible(find("templateChip_restaurant"));
    EXPECT_EQ(scope.get<BusinessTemplateNotifier>().templateName(), "restaurant");
    // Choosing the template also turns on a feature flag, and the switch for that flag must follow
    // although nobody clicked it.
    EXPECT_TRUE(scope.get<ActiveFeaturesNotifier>().isOn(FeatureFlag::tableManagement));
    EXPECT_TRUE(find("templateChip_restaurant")->property("active").toBool());
    EXPECT_TRUE(find("featureSwitch_tableManagement")->property("checked").toBool());
    // The register screen is not in this window. Its controller is attached to the same scope, so
    // it sees the template that the settings page has just set.
    PosScreenController register_;
    register_.attach(scope);
    EXPECT_TRUE(register_.showsFloorMap());

    // The active chip does nothing: an open tab stays.
    scope.get<OrderTabsNotifier>().addTab();
    // Counted after the extra tab is added, so losing that tab on the next click would show as a
    // different number.
    const auto tabs = scope.get<OrderTabsNotifier>().state().tabs.size();
    clickVisible(find("templateChip_restaurant"));
    EXPECT_EQ(scope.get<OrderTabsNotifier>().state().tabs.size(), tabs);

    clickVisible(find("templateChip_retail"));
    // The controller attached earlier is asked again, which proves that it follows later template
    // changes and does not just read the template once.
    EXPECT_FALSE(register_.showsFloorMap());
}

// Checks the role-dependent sections from the owner's side, then the parts that depend on loaded
// cards and on a change of store.
TEST_F(SettingsScreenTest, OwnerSeesEverySectionWithShiftsAndStores)
{
    signInOwner();
    // The order matters: chooseStore() further down takes an index into this list.
    scope.get<AvailableStoreScopesNotifier>().set(
        {{"str_downtown", "cmp_vidivo_retail", "Downtown Store"},
         {"str_harbour", "cmp_vidivo_retail", "Harbour Store"}});
    scope.get<SelectedStoreScopeNotifier>().set(
        StoreScope{"str_downtown", "cmp_vidivo_retail", "Downtown Store"});
    show();
    EXPECT_EQ(visibleHeadings(),
              (QStringList{"ACTIVE STORE LOCATION", "BUSINESS PROFILE & TYPE",
                           "ACTIVE PLUGINS & FEATURES", "APPEARANCE & VISUALS", "STORE PARAMETERS",
                           "SECURITY & TERMINAL ACCESS CONFIGURATION", "RECEIPT & PRINTING",
                           "HARDWARE & DEVICES INTEGRATIONS", "CUSTOMER DISPLAY",
                           "CUSTOMERS & LOYALTY", "STORE ANALYTICS", "PROMOTIONS & DISCOUNT RULES",
                           "BARCODE SCANNER CALIBRATION", "LOCAL TERMINAL SYNC (DUAL-MACHINE)"}));
    EXPECT_TRUE(find("pinPolicyRow")->isVisible());
    EXPECT_EQ(find("storeLocationDropDown")->property("displayText").toString(), "Downtown Store");
    shootPage("settings_owner_1280x800");
    resize(600, 900);
    shootPage("settings_owner_600x900");
    resize(1280, 800);

    scope.get<ActiveFeaturesNotifier>().toggleFeature(FeatureFlag::shiftTracking, true);
    // Fourteen headings become sixteen as soon as the flag is on, with no wait in between.
    EXPECT_EQ(visibleHeadings(), kHeadings);
    // Every feature row shows its flag's title (the row's own title, not a shadow of it).
    {
        QStringList titles;
        // Collects the visible texts by walking the visual tree. The class is matched by name at
        // run time, which avoids Qt's private header for QQuickText.
        const std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
            if (item->isVisible() && item->inherits("QQuickText"))
                titles.append(item->property("text").toString());
            for (QQuickItem *child : item->childItems())
                collect(child);
        };
        collect(window()->contentItem());
        for (const char *title : {"Table Management", "Kitchen Orders (KOT)", "Shelf Location"})
            EXPECT_TRUE(titles.contains(QString::fromUtf8(title))) << title;
    }
    // The cards of the shift and promotions sections are made (an owner sees all three).
    for (const char *slot : {"shiftDrawerSlot", "shiftReportSlot", "promotionsSlot"}) {
        // A loader's item stays null until its component has been created, which may take some
        // turns of the event loop, so this polls instead of checking once.
        EXPECT_TRUE(waitUntil([&] {
            QObject *loader = find<QObject>(slot);
            return loader && loader->property("item").value<QObject *>() != nullptr;
        })) << slot;
    }

    // Another store: the session follows and the catalogue reloads for it.
    auto *controller = find<SettingsController>("settingsController");
    // Requests up to here include the catalogue load for the first store. The search below starts
    // at this index, so that one cannot be mistaken for the reload.
    const auto before = sharedBackoffice().requests().size();
    // Counts from zero: 0 is the downtown store, 1 the harbour store.
    controller->chooseStore(1);
    EXPECT_EQ(scope.get<ApiSessionNotifier>().state()->storeId(), "str_harbour");
    EXPECT_EQ(find("storeLocationDropDown")->property("displayText").toString(), "Harbour Store");
    EXPECT_TRUE(waitUntil([&] {
        // A copy taken on each poll, so the loop runs over a fixed list while further requests may
        // arrive.
        const auto requests = sharedBackoffice().requests();
        for (size_t i = before; i < requests.size(); ++i) {
            if (requests[i].path == "/api/v1/ims/catalog/products")
                return true;
        }
        return false;
    }));
}

// The hardware card's rows once drew the first row's icon and "Test Print" over "Card
// Terminal", so a click on "Test Print" landed on "Ping".
TEST_F(SettingsScreenTest, ColorModeAndParametersAndDevices)
{
    signInCashier();
    show();
    EXPECT_TRUE(scope.get<ThemeModeNotifier>().isDark());
    EXPECT_TRUE(find("colorModeSwitch")->property("checked").toBool());
    clickVisible(find("colorModeSwitch"));
    // The page starts dark, so one click on the switch has to end in light mode.
    EXPECT_FALSE(scope.get<ThemeModeNotifier>().isDark());
    auto *controller = find<SettingsController>("settingsController");
    EXPECT_EQ(controller->colorModeSubtitle(), "Clean Light Palette");
    resize(600, 900);
    shootPage("settings_light_600x900");
    resize(1280, 800);

    EXPECT_EQ(text("storeNameFieldInput"), "Vidivo Store #1");
    EXPECT_EQ(text("terminalIdFieldInput"), "Terminal 01");
    EXPECT_EQ(text("taxFieldInput"), "10%");
    // The tax rate is displayed but cannot be edited here.
    EXPECT_FALSE(find("taxFieldInput")->isEnabled());
    clickVisible(find("saveParametersButton"));
    EXPECT_EQ(bar().text(), "Store configuration updated!");
    EXPECT_TRUE(bar().isSuccess());

    clickVisible(find("testPrintButton"));
    // Each button in this test leaves a different text in the message bar, so a click that lands
    // on a neighbour fails the check right after it.
    EXPECT_EQ(bar().text(), "Printing self-test diagnostic slip...");
    clickVisible(find("pingButton"));
    EXPECT_EQ(bar().text(), "Pinging credit card reader terminal...");

    clickVisible(find("launchDisplayButton"));
    // The fake launcher records the start instead of running a process. The size is asserted
    // before the first entry is read.
    ASSERT_EQ(fakes.processes->detachedStarts.size(), 1);
    EXPECT_EQ(fakes.processes->detachedStarts[0].arguments, QStringList{"--customer-display"});
}

TEST_F(SettingsScreenTest, ReceiptCardSavesOnEnterAndShowsTheAddressOnlyForNetworkPrinters)
{
    signInCashier();
    // Both values are stored before show(), so the page has to pick them up as saved settings. The
    // port turns up again in the helper text of the address field.
    preferences().setString(ReceiptSettingsNotifier::kTaglineKey, "Come again");
    preferences().setInt(ReceiptSettingsNotifier::kPortKey, 9200);
    show();
    QQuickItem *tagline = find("taglineFieldInput");
    EXPECT_EQ(tagline->property("text").toString(), "Come again");

    // Cleared and Enter: an empty tagline is stored and the field stays empty.
    reveal(tagline);
    click(tagline);
    // Ctrl+A selects the whole text, so a single Backspace empties the field whatever its length.
    QTest::keyClick(window(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window(), Qt::Key_Backspace);
    QTest::keyClick(window(), Qt::Key_Return);
    EXPECT_EQ(scope.get<ReceiptSettingsNotifier>().state().footerTagline(), "");
    EXPECT_EQ(preferences().getString(ReceiptSettingsNotifier::kTaglineKey), QString(""));
    clickVisible(find("autoPrintSwitch")); // another change redraws the card
    EXPECT_TRUE(scope.get<ReceiptSettingsNotifier>().state().autoPrintOnCheckout());
    // The earlier tagline must not return when the card is redrawn: an empty text is a value of
    // its own, not a missing one.
    EXPECT_EQ(tagline->property("text").toString(), "");

    // Typed, then focus leaves: saved as well.
    click(tagline);
    typeKeys("Bye");
    // Tab moves the focus away without Enter, which is the second way a field saves.
    QTest::keyClick(window(), Qt::Key_Tab);
    EXPECT_EQ(scope.get<ReceiptSettingsNotifier>().state().footerTagline(), "Bye");

    // The address field exists only in the network mode, with the stored port.
    auto *controller = find<SettingsController>("settingsController");
    EXPECT_FALSE(find("thermalIpField")->isVisible());
    for (int mode : {0, 1, 2}) {
        // Indexes 0 to 2 are the modes without a network address; 3, used below, is
        // thermalNetwork.
        controller->setPrinterMode(mode);
        EXPECT_FALSE(find("thermalIpField")->isVisible()) << mode;
    }
    // The address changes while its field is still hidden, so the field must show the current
    // value when it appears. copyWith() names just the address, and the seeded port stays.
    scope.get<ReceiptSettingsNotifier>().update(
        scope.get<ReceiptSettingsNotifier>().state().copyWith({.thermalPrinterIp = "10.0.0.9"}));
    controller->setPrinterMode(3);
    EXPECT_EQ(scope.get<ReceiptSettingsNotifier>().state().printerMode(),
              PrinterMode::thermalNetwork);
    EXPECT_EQ(find("printerModeDropDown")->property("displayText").toString(), "Thermal Network");
    // Asserted, since the steps below click and type into this field.
    ASSERT_TRUE(find("thermalIpField")->isVisible());
    EXPECT_EQ(text("thermalIpFieldInput"), "10.0.0.9");
    EXPECT_EQ(text("thermalIpFieldHelper"), "E.g. 192.168.1.200 (Port: 9200)");
    shoot("settings_receipt_network_1280x800");

    QQuickItem *ip = find("thermalIpFieldInput");
    reveal(ip);
    click(ip);
    QTest::keyClick(window(), Qt::Key_A, Qt::ControlModifier);
    // The first typed character replaces the selected text, so the old address needs no separate
    // deletion.
    typeKeys("192.168.1.50");
    QTest::keyClick(window(), Qt::Key_Return);
    EXPECT_EQ(scope.get<ReceiptSettingsNotifier>().state().thermalPrinterIp(), "192.168.1.50");
    EXPECT_EQ(preferences().getString(ReceiptSettingsNotifier::kIpKey), QString("192.168.1.50"));
}

// Follows one threshold value from the slider through the notifier, the stored preference and the
// label to the calibration pad.
TEST_F(SettingsScreenTest, SliderRightEndStores150)
{
    signInCashier();
    show();
    QQuickItem *slider = find("thresholdSlider");
    EXPECT_EQ(slider->property("value").toInt(), 60);
    EXPECT_EQ(text("thresholdValue"), "60ms");
    reveal(slider);
    // Two pixels inside the right edge and halfway down, converted to window coordinates. That is
    // close enough to the end for the slider to settle on its maximum of 150.
    const QPointF end = slider->mapToScene(QPointF(slider->width() - 2, slider->height() / 2));
    QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, end.toPoint());
    EXPECT_EQ(scope.get<ScannerThresholdNotifier>().state(), 150);
    EXPECT_EQ(preferences().getInt(ScannerThresholdNotifier::kPreferenceKey), 150);
    EXPECT_EQ(text("thresholdValue"), "150ms");
    // The pad judges with the new threshold.
    EXPECT_EQ(find<ScannerTestPadController>("scannerTestPadController")->thresholdMs(), 150);

    // Arrow keys move one step and store a whole number.
    QTest::keyClick(window(), Qt::Key_Left);
    // The click left the focus on the slider, so the key reaches it: 150 less one step of 10 is
    // 140.
    EXPECT_EQ(preferences().getInt(ScannerThresholdNotifier::kPreferenceKey), 140);
}

// Checks that stored values fill the fields, that the credential is masked, and that a refused
// apply leaves the typed entries as they were.
TEST_F(SettingsScreenTest, LanSyncShowsStoredValuesAndTheRefusal)
{
    signInCashier();
    // The host comes from the plain preferences, the credential from the secure store.
    preferences().setString(SettingsController::kHostKey, "10.1.1.1");
    fakes.secureStore->values.insert(SettingsController::kCredentialKey, "s3cret-value");
    show();
    // The credential reaches its field some time after the page is loaded, so the test waits for
    // it before checking the rest.
    ASSERT_TRUE(waitUntil([&] { return text("lanCredentialFieldInput") == "s3cret-value"; }));
    EXPECT_EQ(text("lanHostFieldInput"), "10.1.1.1");
    // text holds the real value while displayText holds what is drawn, so the two must differ for
    // a masked field.
    EXPECT_NE(find("lanCredentialFieldInput")->property("displayText").toString(), "s3cret-value");
    EXPECT_TRUE(find("lanHostField")->isVisible());

    // The switch hides the host field; nothing is stored by it.
    clickVisible(find("lanPrimarySwitch"));
    EXPECT_FALSE(find("lanHostField")->isVisible());
    // An empty optional means that the key was not written at all, which a stored false would not
    // satisfy.
    EXPECT_EQ(preferences().getBool(SettingsController::kPrimaryKey), std::nullopt);
    // The second click brings the host field back, which the typing below needs.
    clickVisible(find("lanPrimarySwitch"));

    QQuickItem *host = find("lanHostFieldInput");
    reveal(host);
    click(host);
    // The two characters are added to the end of the stored host. The trailing space is deliberate
    // input: the later check expects it to be still there after the refusal.
    typeKeys("0 ");
    clickVisible(find("applyLanButton"));
    EXPECT_EQ(bar().text(), "Failed to apply config: " + LocalSyncManager::disabledMessage());
    EXPECT_TRUE(bar().isError());
    // The entries stay.
    EXPECT_EQ(text("lanHostFieldInput"), "10.1.1.10 ");
    EXPECT_EQ(text("lanCredentialFieldInput"), "s3cret-value");
    shoot("settings_lan_refused_1280x800");
}

// Time moves only when the test advances the fake clock, so the averages are exact. A result comes
// from the gaps between key-downs, including the one before Enter, compared with the threshold.
TEST_F(SettingsScreenTest, CalibrationPadTimesKeyDownsOnTheInjectedClock)
{
    signInCashier();
    show();
    QQuickItem *input = find("scannerTestInput");
    auto *pad = find<ScannerTestPadController>("scannerTestPadController");
    EXPECT_EQ(text("scannerTestResult"), "Awaiting scan...");
    reveal(input);
    click(input);
    // Keys are sent to the window, so without the focus here they would not reach the pad.
    ASSERT_TRUE(input->hasActiveFocus());

    // The clock advances after each key, the last one included, so Enter arrives one gap later.
    // Five keys at 10 ms give four gaps between them and one before Enter: 50 / 5 = 10.0.
    const auto typeWithGaps = [&](const char *keys, std::chrono::milliseconds gap) {
        for (const char *c = keys; *c; ++c) {
            QTest::keyClick(window(), *c);
            fakes.clock->advance(gap);
        }
    };

    // A scanner: 10 ms between keys, threshold 60.
    typeWithGaps("12345", 10ms);
    EXPECT_EQ(text("scannerTestInput"), "12345"); // the field keeps its characters
    QTest::keyClick(window(), Qt::Key_Return);
    EXPECT_EQ(text("scannerTestResult"),
              "Result: 12345\nAverage Delay: 10.0ms\nStatus: PASSED (Hardware Scanner)");
    EXPECT_EQ(pad->resultColor(), AppTheme::successColor());
    // A result empties the field, so the next scan starts from nothing.
    EXPECT_EQ(text("scannerTestInput"), "");
    shoot("settings_pad_passed_1280x800");

    // A person: 200 ms between keys.
    typeWithGaps("987", 200ms);
    QTest::keyClick(window(), Qt::Key_Return);
    // Three gaps of 200 ms average 200.0, above the threshold of 60. The key right after the
    // previous result adds no gap: a fourth gap of 0 would have given 150.0.
    EXPECT_EQ(text("scannerTestResult"),
              "Result: 987\nAverage Delay: 200.0ms\nStatus: FAILED (Emulated human manual typing)");
    EXPECT_EQ(pad->resultColor(), AppTheme::destructiveColor());

    // Enter in the empty field right after a result.
    QTest::keyClick(window(), Qt::Key_Return);
    EXPECT_EQ(text("scannerTestResult"), "Input too short to calibrate.");
    EXPECT_EQ(pad->resultColor(), AppTheme::warningColor());

    // Auto-repeats are not key-downs: held keys add no gap.
    fakes.clock->advance(30ms);
    QTest::keyClick(window(), Qt::Key_7);
    fakes.clock->advance(500ms);
    QTest::keyPress(window(), Qt::Key_7, Qt::NoModifier, -1);
    // The last argument marks the event as an auto-repeat. It is sent while the key is still held
    // down, between the press and the release.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, "7", true);
    QCoreApplication::sendEvent(window(), &repeat);
    QTest::keyRelease(window(), Qt::Key_7);
    // Gaps so far: 30 (from the too-short Enter), 500; then Enter 20 later.
    fakes.clock->advance(20ms);
    QTest::keyClick(window(), Qt::Key_Return);
    // (30 + 500 + 20) / 3 = 183.3. Had the repeat counted as a key-down, its gap of 0 would have
    // made it 550 / 4 = 137.5.
    EXPECT_EQ(text("scannerTestResult").section('\n', 1, 1), "Average Delay: 183.3ms");

    // A single character then Enter: that one gap.
    QTest::keyClick(window(), Qt::Key_5);
    fakes.clock->advance(37ms);
    QTest::keyClick(window(), Qt::Key_Return);
    EXPECT_EQ(text("scannerTestResult"),
              "Result: 5\nAverage Delay: 37.0ms\nStatus: PASSED (Hardware Scanner)");

    // An average exactly at the threshold passes.
    scope.get<ScannerThresholdNotifier>().set(40);
    QTest::keyClick(window(), Qt::Key_1);
    fakes.clock->advance(30ms);
    QTest::keyClick(window(), Qt::Key_2);
    fakes.clock->advance(50ms);
    QTest::keyClick(window(), Qt::Key_Return);
    // Gaps of 30 and 50 ms average 40.0, equal to the threshold just set. section() with one index
    // keeps everything from the second line on, so the status is compared too.
    EXPECT_EQ(text("scannerTestResult").section('\n', 1),
              "Average Delay: 40.0ms\nStatus: PASSED (Hardware Scanner)");
}

// Uses a small page written on the spot, so the test covers the stack's handling of a sub-page and
// not the content of a real one.
TEST_F(SettingsScreenTest, PagesArePushedOverTheSettingsAndPopOnClose)
{
    signInOwner();
    show();
    auto *stack = find<QQuickItem>("settingsStack");
    ASSERT_TRUE(stack);
    EXPECT_EQ(stack->property("depth").toInt(), 1);

    // A page like the sub-pages: a required property and closed().
    QTemporaryDir dir;
    // The file lives in the temporary directory, which is removed with its object at the end of
    // the test, so the page can be loaded until then.
    QFile file(dir.filePath("StandInPage.qml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // shiftId is required, so the page cannot be created unless openPage passes the property on.
    file.write("import QtQuick\nItem { required property string shiftId; signal closed() }\n");
    // Closing writes out the buffered text before the QML engine reads the file.
    file.close();

    QVariant page;
    const QVariant url = QUrl::fromLocalFile(file.fileName());
    const QVariant properties = QVariantMap{{"shiftId", "sh_1"}};
    // A function declared in QML without types takes and returns QVariant, hence the wrapped
    // arguments and result.
    ASSERT_TRUE(QMetaObject::invokeMethod(find<QQuickItem>("settingsScreen"), "openPage",
                                          Q_RETURN_ARG(QVariant, page), Q_ARG(QVariant, url),
                                          Q_ARG(QVariant, properties)));
    auto *pushed = qvariant_cast<QObject *>(page);
    ASSERT_TRUE(pushed);
    EXPECT_EQ(stack->property("depth").toInt(), 2);
    EXPECT_EQ(pushed->property("shiftId").toString(), "sh_1");
    EXPECT_TRUE(waitUntil([&] { return !find("settingsPage")->isVisible(); }))
        << "hidden once the push transition is over";

    // A signal can be invoked by name like a method, which emits it just as the page itself would.
    // The page is not touched again afterwards, since popping may destroy it.
    QMetaObject::invokeMethod(pushed, "closed");
    EXPECT_TRUE(waitUntil([&] { return stack->property("depth").toInt() == 1; }));
    // Checked apart from the depth, because the stack's count and the visibility of the page below
    // need not change at the same moment.
    EXPECT_TRUE(waitUntil([&] { return find("settingsPage")->isVisible(); }));
}

TEST_F(SettingsScreenTest, LogoutSignsOut)
{
    signInOwner();
    show();
    clickVisible(find("logoutButton"));
    // Signing out may finish after the click has returned, so the test waits until the session
    // state is empty.
    EXPECT_TRUE(waitUntil([&] { return !scope.get<ApiSessionNotifier>().state().has_value(); }));
}

} // namespace
