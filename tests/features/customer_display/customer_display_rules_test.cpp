/*
 * Checks the display's rules on plain values, with no socket or window. Orders become the JSON the
 * register sends, JSON text is read back into a DisplayMessage, and displayView turns that and the
 * connection state into a page and ready-made texts. Placement and text sizes are checked
 * separately, from screen lists and window sizes. Most tests walk a table whose case name is
 * printed on failure, so a new rule usually means a new row.
 */
#include "features/customer_display/models/customer_display_message.h"
#include "features/customer_display/models/customer_display_view.h"
#include "features/pos/models/order.h"
#include "features/pos/models/promotion.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using namespace customerdisplay;
using nlohmann::ordered_json;

namespace
{

Order orderOf(QList<CartItem> items, DiscountType type = DiscountType::none, double value = 0)
{
    return Order(
        {.id = "ORD-1", .items = std::move(items), .discountType = type, .discountValue = value});
}

// The name doubles as the product id, so lines with different names are different products.
CartItem line(const QString &name, double price, qint64 quantity,
              std::optional<QString> notes = std::nullopt)
{
    return CartItem({.product = Product({.id = name, .name = name, .price = price}),
                     .quantity = quantity,
                     .notes = std::move(notes)});
}

// ordered_json keeps keys in insertion order, so comparing the dumped text also pins the order of
// the fields and the form of the numbers, such as 12.0 rather than 12.
std::string dump(const ordered_json &json)
{
    return json.dump();
}

} // namespace

TEST(DisplayMessages, TheThreeFormsAsTheRegisterSendsThem)
{
    // Two lattes at 4.5 and a bagel at 3 make 12. The cash discount of 2 leaves 10, the tax is a
    // tenth of that, 1, and the total is 11.
    const Order cart =
        orderOf({line("Latte", 4.5, 2, QStringLiteral("oat milk")), line("Bagel", 3, 1)},
                DiscountType::cash, 2);
    const AppliedPromotion promo(
        {.promotionId = "p1", .promotionName = "Breakfast Deal", .discountAmount = 2});
    EXPECT_EQ(dump(cartUpdateMessage(cart, promo)),
              R"({"status":"pending","subtotal":12.0,"discount":2.0,"tax":1.0,"total":11.0,)"
              R"("items":[{"name":"Latte","price":4.5,"quantity":2,"notes":"oat milk"},)"
              R"({"name":"Bagel","price":3.0,"quantity":1,"notes":null}],)"
              R"("promo_name":"Breakfast Deal"})");
    // Without a promotion promo_name is still sent, as null.
    EXPECT_EQ(dump(cartUpdateMessage(orderOf({}), std::nullopt)),
              R"({"status":"pending","subtotal":0.0,"discount":0.0,"tax":0.0,"total":0.0,)"
              R"("items":[],"promo_name":null})");
    // The completed message keeps the amounts of the order but sends an empty item list, though
    // the cart has two lines, and has no promo_name key at all.
    EXPECT_EQ(dump(completedMessage(cart)),
              R"({"status":"completed","subtotal":12.0,"discount":2.0,"tax":1.0,"total":11.0,)"
              R"("items":[]})");
    EXPECT_EQ(dump(idleMessage()),
              R"({"status":"pending","subtotal":0.0,"discount":0.0,"tax":0.0,"total":0.0,)"
              R"("items":[]})");
}

TEST(DisplayMessages, ReadingRules)
{
    struct Case {
        const char *name;
        const char *text;
        // nullopt means the text is refused as a whole; a DisplayMessage with defaults means it
        // was read but held nothing usable.
        std::optional<DisplayMessage> expected;
    };
    const DisplayItem latte{.name = "Latte", .quantity = 2, .price = 4.5, .notes = "oat milk"};
    // A field that does not fit falls back to its default and leaves the rest of the message
    // readable: with tax true and total "abc", the discount " 2 " is still read as 2. Quantities
    // are stricter than prices: 2.0 and "2" both drop their item, while a price of "1.25" is
    // accepted. Only text that is not a complete JSON object is refused.
    const Case cases[] = {
        {"a cart update",
         R"({"status":"pending","subtotal":9.0,"discount":0.0,"tax":0.9,"total":9.9,)"
         R"("items":[{"name":"Latte","price":4.5,"quantity":2,"notes":"oat milk"}],)"
         R"("promo_name":null})",
         DisplayMessage{
             .items = {latte}, .subtotal = 9, .tax = 0.9, .total = 9.9, .status = "pending"}},
        {"amounts as text are read as decimals; blanks around them too",
         R"({"subtotal":"12.50","discount":" 2 ","tax":true,"total":"abc","promo_name":"Deal"})",
         DisplayMessage{.subtotal = 12.5, .discount = 2, .promoName = "Deal"}},
        {"an empty object gives every default", "{}", DisplayMessage{}},
        {"items that are not a list give none; promo and status that are not text are none",
         R"({"items":{"name":"x"},"promo_name":5,"status":1})", DisplayMessage{}},
        {"an item's price that does not read is 0; notes that are not text are none",
         R"({"items":[{"name":"Tea","quantity":1,"price":"free","notes":7}]})",
         DisplayMessage{.items = {{.name = "Tea", .quantity = 1, .price = 0}}}},
        {"a price given as text is read",
         R"({"items":[{"name":"Tea","quantity":3,"price":"1.25"}]})",
         DisplayMessage{.items = {{.name = "Tea", .quantity = 3, .price = 1.25}}}},
        {"items without a text name or an integer quantity are left out",
         R"({"items":[{"name":5,"quantity":1},{"name":"A","quantity":2.0},)"
         R"({"name":"B","quantity":"2"},{"name":"C"},"D",null,)"
         R"({"name":"E","quantity":1,"price":2}]})",
         DisplayMessage{.items = {{.name = "E", .quantity = 1, .price = 2}}}},
        {"not an object", R"([{"status":"completed"}])", std::nullopt},
        {"a bare number", "12", std::nullopt},
        {"not JSON", "hello", std::nullopt},
        {"cut short", R"({"status":"pend)", std::nullopt},
    };
    for (const Case &c : cases) {
        const auto read = readDisplayMessageText(QString::fromUtf8(c.text));
        EXPECT_EQ(read.has_value(), c.expected.has_value()) << c.name;
        // Both must hold a value before they are dereferenced; a mismatch has already been
        // reported by the check above.
        if (read && c.expected) {
            EXPECT_TRUE(*read == *c.expected) << c.name;
        }
    }
}

TEST(DisplayView, PageChoiceAndTexts)
{
    // Goes through the real reader, so the page is chosen from what a received message would give.
    const auto message = [](const char *text) { return readDisplayMessageText(text); };
    struct Case {
        const char *name;
        bool connected;
        std::optional<DisplayMessage> last;
        DisplayPage page;
    };
    // The cases fix the order of precedence: a lost connection wins over the message, a completed
    // status wins over items, and items win over the welcome page. A completed message with one
    // item therefore gives ThankYou, not Cart.
    const Case cases[] = {
        {"not connected, whatever the last message", false, message(R"({"status":"completed"})"),
         DisplayPage::Connecting},
        {"connected before any message", true, std::nullopt, DisplayPage::Welcome},
        {"completed with items still shows thanks", true,
         message(R"({"status":"completed","items":[{"name":"A","quantity":1,"price":1}]})"),
         DisplayPage::ThankYou},
        {"items", true, message(R"({"status":"pending","items":[{"name":"A","quantity":1}]})"),
         DisplayPage::Cart},
        {"the idle message", true,
         message(R"({"status":"pending","subtotal":0.0,"discount":0.0,"tax":0.0,"total":0.0,)"
                 R"("items":[]})"),
         DisplayPage::Welcome},
    };
    for (const Case &c : cases)
        EXPECT_EQ(displayView(c.connected, c.last).page, c.page) << c.name;
}

TEST(DisplayView, DiscountRowAndAmounts)
{
    struct Case {
        const char *name;
        const char *text;
        bool showsDiscount;
        QString label;
        QString discount;
        QString total;
    };
    // The discount row shows only for an amount above zero: 2 shows it, 0 and -1 do not. Label and
    // amount are filled in even when the row is hidden. The minus goes before the dollar sign, as
    // in -$3.30, and an amount left out reads as $0.00.
    const Case cases[] = {
        {"a discount without a promotion", R"({"discount":2,"promo_name":null,"total":8.8})", true,
         "Discount", "-$2.00", "$8.80"},
        {"a discount with a promotion", R"({"discount":2.0,"promo_name":"Happy Hour"})", true,
         "Promotion (Happy Hour)", "-$2.00", "$0.00"},
        {"no discount", R"({"discount":0.0,"promo_name":"Happy Hour"})", false,
         "Promotion (Happy Hour)", "-$0.00", "$0.00"},
        {"a negative discount is no discount", R"({"discount":-1})", false, "Discount", "-$1.00",
         "$0.00"},
        {"a negative total", R"({"discount":5,"total":-3.3})", true, "Discount", "-$5.00",
         "-$3.30"},
    };
    for (const Case &c : cases) {
        const DisplayView view = displayView(true, readDisplayMessageText(c.text));
        EXPECT_EQ(view.showsDiscount, c.showsDiscount) << c.name;
        EXPECT_EQ(view.discountLabel, c.label) << c.name;
        EXPECT_EQ(view.discountText, c.discount) << c.name;
        EXPECT_EQ(view.totalText, c.total) << c.name;
    }

    // Line amounts are price times quantity, 2 x 4.5 = 9.00 and 3 x 1.25 = 3.75. Subtotal and tax
    // are taken from the message and not added up here: the lines come to 12.75, yet the subtotal
    // stays $12.00.
    const DisplayView cart = displayView(
        true, readDisplayMessageText(
                  R"({"subtotal":12.0,"tax":1.2,"items":[{"name":"Latte","quantity":2,)"
                  R"("price":4.5,"notes":"oat"},{"name":"Bagel","quantity":3,"price":1.25}]})"));
    // Ends the test on a wrong count, before the lines are indexed.
    ASSERT_EQ(cart.lines.size(), 2);
    EXPECT_TRUE(cart.lines[0] == DisplayLine({.row = 0,
                                              .quantityText = "2x",
                                              .name = "Latte",
                                              .notes = "oat",
                                              .amountText = "$9.00"}));
    EXPECT_TRUE(
        cart.lines[1] ==
        DisplayLine(
            {.row = 1, .quantityText = "3x", .name = "Bagel", .notes = "", .amountText = "$3.75"}));
    EXPECT_EQ(cart.subtotalText, "$12.00");
    EXPECT_EQ(cart.taxText, "$1.20");
}

TEST(DisplayPlacement, SecondScreenOrTheSmallWindow)
{
    const DisplayInfo first{
        .size = {1920, 1080}, .visibleTopLeft = QPoint(0, 0), .visibleSize = QSize(1920, 1040)};
    const DisplayInfo second{
        .size = {1280, 1024}, .visibleTopLeft = QPoint(1920, 0), .visibleSize = QSize(1280, 984)};
    const DisplayInfo third{
        .size = {800, 600}, .visibleTopLeft = QPoint(-800, 0), .visibleSize = QSize(800, 600)};
    // Has a full size but no visible area, so the placement falls back to the full size at the
    // origin: 0, 0, 1024x768.
    const DisplayInfo unreported{.size = {1024, 768}};
    struct Case {
        const char *name;
        QList<DisplayInfo> screens;
        DisplayPlacement expected;
    };
    // An empty expected placement stands for the small window. With more screens, position in the
    // list decides, not coordinates: the third screen lies to the left at -800 and is still passed
    // over.
    const Case cases[] = {
        {"no screen", {}, {}},
        {"one screen", {first}, {}},
        {"two screens", {first, second}, {true, QRect(1920, 0, 1280, 984)}},
        {"three screens: the second in the list",
         {first, second, third},
         {true, QRect(1920, 0, 1280, 984)}},
        {"a second screen without a visible area",
         {first, unreported},
         {true, QRect(0, 0, 1024, 768)}},
    };
    for (const Case &c : cases)
        EXPECT_TRUE(displayPlacement(c.screens) == c.expected) << c.name;
}

TEST(DisplayMetrics, GrowWithTheWindowNeverBelowTheSmallOne)
{
    // 800x600 is the base, scale 1. Cart and summary share its width as 480 and 320.
    const DisplayMetrics small = displayMetrics(QSizeF(800, 600));
    EXPECT_EQ(small.body, 16);
    EXPECT_EQ(small.cartWidth, 480);
    EXPECT_EQ(small.summaryWidth, 320);
    // Half the base size would halve the text; the scale stops at 1.
    EXPECT_TRUE(displayMetrics(QSizeF(400, 300)).body == 16);
    // The smaller ratio counts: 1920 / 800 is 2.4 but 1080 / 600 is 1.8, and 16 x 1.8 = 28.8
    // rounds to 29.
    const DisplayMetrics fullHd = displayMetrics(QSizeF(1920, 1080));
    EXPECT_EQ(fullHd.body, 29); // 1.8 times
    // The two columns fill the whole window, not just the 1440 that 800 scaled by 1.8 would give.
    EXPECT_EQ(fullHd.cartWidth + fullHd.summaryWidth, 1920);
    // The ratios here are 9.6 and 7.2; the limit of 3 gives 16 x 3 = 48.
    EXPECT_EQ(displayMetrics(QSizeF(7680, 4320)).body, 48); // at most three times
}
