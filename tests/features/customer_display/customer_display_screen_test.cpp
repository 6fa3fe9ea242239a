/*
 * Loads the display's real QML and follows messages from the register's broadcast to the texts on
 * screen. SetUp starts a register, puts its port into the fixture's scope, loads the view and
 * waits until the server counts one client; the view connects without being told to. Tests then
 * send JSON and wait for a page or a text to change before reading other items, because messages
 * travel through a socket and the event loop. Screens are captured along the way with shoot.
 */
#include "app/app_fonts.h"
#include "core/platform/fakes/fake_clock.h"
#include "core/platform/fakes/fake_displays.h"
#include "features/customer_display/models/customer_display_message.h"
#include "features/customer_display/presentation/customer_display_controller.h"
#include "features/customer_display/providers/customer_display_client.h"
#include "features/customer_display/providers/customer_display_server.h"
#include "features/pos/models/order.h"
#include "support/qml_fixture.h"
#include "support/test_support.h"

#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

using nlohmann::ordered_json;
using Page = CustomerDisplayController::Page;

namespace
{

// The display role's own root view.
constexpr const char *kDisplayApp = R"(
import Vidivo

CustomerDisplayApp {}
)";

// A register process with its display feed on any free port.
struct Register {
    Register()
    {
        installFakePlatform(scope);
        scope.provide<CustomerDisplayServerConfig>(
            std::make_unique<CustomerDisplayServerConfig>(CustomerDisplayServerConfig{.port = 0}));
        scope.get<CustomerDisplayServer>().start();
    }
    CustomerDisplayServer &server() { return scope.get<CustomerDisplayServer>(); }
    AppScope scope;
};

// Builds one line of a cart message. Missing notes are written as null rather than left out, as
// the register's own cart message does.
ordered_json item(const std::string &name, double price, int quantity,
                  std::optional<std::string> notes = std::nullopt)
{
    ordered_json i = ordered_json::object();
    i["name"] = name;
    i["price"] = price;
    i["quantity"] = quantity;
    // Both branches are wrapped because the conditional operator needs one common type for a
    // string and a null.
    i["notes"] = notes ? ordered_json(*notes) : ordered_json(nullptr);
    return i;
}

// Derives subtotal, tax and total from the items, so a test states only lines, discount and
// promotion. Passing nullptr as the promotion sends a JSON null.
ordered_json cart(ordered_json items, double discount, ordered_json promo)
{
    double subtotal = 0;
    for (const auto &i : items)
        subtotal += i["price"].get<double>() * i["quantity"].get<double>();
    ordered_json m = ordered_json::object();
    m["status"] = "pending";
    m["subtotal"] = subtotal;
    m["discount"] = discount;
    m["tax"] = (subtotal - discount) * 0.1;
    m["total"] = (subtotal - discount) * 1.1;
    // Moved only now, because the loop above still reads the items.
    m["items"] = std::move(items);
    m["promo_name"] = std::move(promo);
    return m;
}

class CustomerDisplayScreenTest : public QmlFixture
{
protected:
    // Loaded once, ahead of the first window, since text widths depend on the font.
    static void SetUpTestSuite() { loadAppFonts(); }

    void SetUp() override
    {
        // The register has to be running first: it asks for port 0, so its real port is known only
        // after the start.
        reg = std::make_unique<Register>();
        scope.provide<CustomerDisplayServerConfig>(std::make_unique<CustomerDisplayServerConfig>(
            CustomerDisplayServerConfig{.port = reg->server().port()}));
        ASSERT_TRUE(load(kDisplayApp));
        controller = find<CustomerDisplayController>("customerDisplayController");
        ASSERT_NE(controller, nullptr);
        // Without a connected client, a message sent at the start of a test might reach nobody.
        ASSERT_TRUE(waitUntil([&] { return reg->server().clientCount() == 1; }));
    }

    // Polls, because the page changes only after the message has come through the socket.
    bool showsPage(Page page)
    {
        return waitUntil([&] { return controller->page() == page; });
    }
    void send(const ordered_json &message) { reg->server().broadcast(message); }
    // An item that is not found gives a marker text, so a renamed object fails a comparison
    // instead of dereferencing null.
    QString text(const char *name)
    {
        QQuickItem *item = find(name);
        return item ? item->property("text").toString() : QStringLiteral("<missing>");
    }
    // isVisible also takes the parents into account, so an item on a hidden page counts as not
    // visible.
    bool visible(const char *name)
    {
        QQuickItem *item = find(name);
        return item && item->isVisible();
    }
    // Every visible text lies across the window's width, and one that does not wrap is as wide
    // as it needs (nothing cut at the sides).
    void expectTextsInside(QQuickItem *item)
    {
        // Stops at a hidden item, which leaves out whole pages that are not showing.
        if (!item->isVisible())
            return;
        if (item->inherits("QQuickText")) {
            const QString what = item->property("text").toString();
            // Item coordinates are relative to the parent, so the box is mapped to the scene
            // before it is compared with the window. Half a pixel is allowed for fractional
            // positions.
            const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            EXPECT_GE(box.left(), -0.5) << what.toStdString();
            EXPECT_LE(box.right(), window()->width() + 0.5) << what.toStdString();
            // 0 is Text.NoWrap. implicitWidth is the width the whole text would need, so a
            // narrower item would cut or elide it.
            if (item->property("wrapMode").toInt() == 0) {
                EXPECT_GE(item->width() + 1, item->implicitWidth()) << what.toStdString();
            }
        }
        for (QQuickItem *child : item->childItems())
            expectTextsInside(child);
    }
    // Held by pointer so a test can take the register away while the window stays open.
    std::unique_ptr<Register> reg;
    CustomerDisplayController *controller = nullptr;
};

} // namespace

TEST_F(CustomerDisplayScreenTest, FromWelcomeToCartToThanksAndBack)
{
    // A single screen: the small titled window.
    EXPECT_EQ(window()->size(), QSize(800, 600));
    EXPECT_EQ(window()->title(), QStringLiteral("Customer Display"));
    ASSERT_TRUE(showsPage(Page::Welcome));
    EXPECT_TRUE(visible("welcomePage"));
    EXPECT_EQ(text("welcomeTitle"), QStringLiteral("Welcome to Vidivo Store"));
    shoot(QStringLiteral("customer_display_welcome_800x600"));

    send(cart(ordered_json::array({item("Flat White", 4.5, 2, "oat milk, extra hot"),
                                   item("Blueberry Muffin", 3.25, 1)}),
              2, "Happy Hour"));
    ASSERT_TRUE(showsPage(Page::Cart));
    EXPECT_TRUE(visible("cartPage"));
    EXPECT_FALSE(visible("welcomePage"));
    EXPECT_EQ(text("discountRowLabel"), QStringLiteral("Promotion (Happy Hour)"));
    EXPECT_EQ(text("discountRowAmount"), QStringLiteral("-$2.00"));
    // 2 x 4.5 + 3.25 = 12.25. Less the discount of 2 that is 10.25, so the tax of 1.025 shows as
    // $1.03 and the total of 11.275 as $11.28.
    EXPECT_EQ(text("subtotalRowAmount"), QStringLiteral("$12.25"));
    EXPECT_EQ(text("taxRowAmount"), QStringLiteral("$1.03"));
    EXPECT_EQ(text("totalRowAmount"), QStringLiteral("$11.28"));
    // The lines may be created after the page has switched, so the notes are waited for.
    ASSERT_TRUE(waitUntil([&] { return text("lineNotes") == "oat milk, extra hot"; }));
    expectTextsInside(window()->contentItem());
    shoot(QStringLiteral("customer_display_cart_800x600"));

    send(cart(ordered_json::array({item("Flat White", 4.5, 2)}), 2, nullptr));
    // The cart page is already showing, so only the changed label tells that the new message has
    // arrived.
    ASSERT_TRUE(waitUntil([&] { return text("discountRowLabel") == "Discount"; }));
    EXPECT_EQ(text("discountRowAmount"), QStringLiteral("-$2.00"));
    EXPECT_TRUE(visible("discountRow"));
    send(cart(ordered_json::array({item("Flat White", 4.5, 2)}), 0, nullptr));
    ASSERT_TRUE(waitUntil([&] { return !visible("discountRow"); }));

    ordered_json completed = customerdisplay::idleMessage();
    completed["status"] = "completed";
    // The register's own completed message has no items; adding one shows that the status decides
    // the page, not the list.
    completed["items"] = ordered_json::array({item("Flat White", 4.5, 2)});
    send(completed);
    ASSERT_TRUE(showsPage(Page::ThankYou));
    EXPECT_TRUE(visible("thankYouPage"));
    EXPECT_FALSE(visible("cartPage"));
    EXPECT_EQ(text("thankYouTitle"), QStringLiteral("Thank You!"));
    shoot(QStringLiteral("customer_display_thanks_800x600"));

    send(customerdisplay::idleMessage());
    ASSERT_TRUE(showsPage(Page::Welcome));

    // The register goes away: connecting, until it is back.
    reg.reset();
    // No message announces this: the page follows the connection itself.
    ASSERT_TRUE(showsPage(Page::Connecting));
    EXPECT_TRUE(visible("connectingPage"));
    EXPECT_EQ(text("connectingText"), QStringLiteral("Connecting to register..."));
    shoot(QStringLiteral("customer_display_connecting_800x600"));
}

// A full-screen monitor is read from a distance: the same pages, larger.
TEST_F(CustomerDisplayScreenTest, FillsAFullHdMonitorWithLargerTexts)
{
    resize(1920, 1080);
    ordered_json items = ordered_json::array();
    // Fourteen rows with long names, quantities from 1 to 3 and notes on rows 0, 4, 8 and 12
    // strain the layout in width and height.
    for (int i = 0; i < 14; ++i)
        items.push_back(item("Item with a rather long product name number " + std::to_string(i),
                             2.5 + i, 1 + i % 3,
                             i % 4 == 0 ? "no ice" : std::optional<std::string>()));
    send(cart(items, 5, "Weekend Special"));
    ASSERT_TRUE(showsPage(Page::Cart));
    QTest::qWait(50); // laid out at the new size
    // The height gives the scale, 1080 / 600 = 1.8, so the body text is 16 x 1.8, about 29; the
    // check leaves a little room below that.
    EXPECT_GE(controller->bodySize(), 28);
    expectTextsInside(window()->contentItem());
    shoot(QStringLiteral("customer_display_cart_1920x1080"));

    send(customerdisplay::completedMessage(Order()));
    ASSERT_TRUE(showsPage(Page::ThankYou));
    shoot(QStringLiteral("customer_display_thanks_1920x1080"));
}

// Product names and notes come from the catalogue and the cashier: drawn as they are.
TEST_F(CustomerDisplayScreenTest, OutsideTextIsDrawnLiterally)
{
    FetchProbe probe;
    // The same markup goes in as product name, notes and promotion name, which appear in three
    // different items.
    send(cart(
        ordered_json::array({item(probe.html().toStdString(), 1, 1, probe.html().toStdString())}),
        1, probe.html().toStdString()));
    ASSERT_TRUE(showsPage(Page::Cart));
    // Gives a fetch started by the markup time to reach the probe; without the wait, a count of
    // zero below would prove little.
    QTest::qWait(100);
    EXPECT_TRUE(drawsLiterally(find("lineName"), probe.html()));
    EXPECT_TRUE(drawsLiterally(find("lineNotes"), probe.html()));
    EXPECT_EQ(text("discountRowLabel"), "Promotion (" + probe.html() + ")");
    EXPECT_EQ(probe.connections(), 0);
}
