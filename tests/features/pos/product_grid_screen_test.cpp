/*
 * Drives the register's product grid offscreen with real key and mouse events, and checks the
 * cart, the notices, the scan signals and the layout they lead to. A key goes to the window and
 * from there to the focused item; the scanner listener hears it too, and the time between keys
 * decides whether a code is a scan or hand typing. Two times are involved: the stamp a key
 * carries, moved by the tests, and the fake clock, which times notices and keys without a stamp.
 * SetUp has to sign in and wait for the catalogue before it loads the scene, and the pointers and
 * the signal spy are valid only after that.
 */
#include "app/app_fonts.h"
#include "core/api/api_session_notifier.h"
#include "core/messages/message_bar_notifier.h"
#include "core/platform/fakes/fake_clock.h"
#include "dev_backoffice/dev_backoffice.h"
#include "features/pos/models/feature_flag.h"
#include "features/pos/presentation/widgets/barcode_scanner_listener.h"
#include "features/pos/presentation/widgets/product_grid_controller.h"
#include "features/pos/providers/active_features_notifier.h"
#include "features/pos/providers/active_tab_notifier.h"
#include "features/pos/providers/order_tabs_notifier.h"
#include "features/pos/providers/products_notifier.h"
#include "features/pos/providers/restaurant_view_notifier.h"
#include "features/pos/providers/scanner_provider.h"
#include "features/pos/providers/search_query_notifier.h"
#include "features/pos/providers/selected_category_notifier.h"
#include "support/qml_fixture.h"
#include "support/shared_backoffice.h"
#include "support/test_support.h"

#include <QDir>
#include <QKeyEvent>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <chrono>
#include <gtest/gtest.h>
#include <string_view>

using namespace std::chrono_literals;
using Tone = MessageBarState::Tone;

namespace
{

// The product grid inside a scanner listener, as the register places them, over the back
// office's catalogue for Downtown; a popup with a text field stands for a dialog over the
// register.
class ProductGridScreenTest : public QmlFixture
{
protected:
    // A failed ASSERT in here ends the test before its body runs, so the bodies can use
    // `listener`, `controller` and `scans` without checking them again.
    void SetUp() override
    {
        // A static local is initialised once per process, so the fonts load for the first test and
        // the later ones reuse the result.
        static const bool fonts = loadAppFonts();
        EXPECT_TRUE(fonts);
        // The back office is shared between tests, so it is reset before this test's scope is
        // connected to it and a token is issued.
        sharedBackoffice().reset();
        useSharedBackoffice(scope);
        scope.get<ApiSessionNotifier>().set(
            ApiSession(QString::fromStdString(
                           sharedBackoffice().issueToken("owner@vidivo.test", "str_downtown")),
                       QStringLiteral("usr_owner"), QStringLiteral("tnt_vidivo_demo"),
                       QStringLiteral("cmp_vidivo_retail"), QStringLiteral("str_downtown")));
        // The 60 products belong to the store of the session set above, so this wait can only come
        // after it. Loading the scene afterwards means the grid has its full catalogue from the
        // start.
        ASSERT_TRUE(waitUntil([this] { return products().state().size() == 60; }));
        // NoAutoClose keeps the popup open through Escape and clicks outside it, so only an
        // explicit `close` call ends it. The grid is handed the listener that surrounds it, which
        // lets its SKU field and the listener agree on who takes a code.
        ASSERT_TRUE(load(R"(
            import QtQuick
            import QtQuick.Controls.Material
            import Vidivo
            Window {
                width: 1280
                height: 800
                color: AppTheme.background
                BarcodeScannerListener {
                    id: listener
                    objectName: "scannerListener"
                    anchors.fill: parent
                    ProductGrid {
                        anchors.fill: parent
                        scanner: listener
                    }
                }
                Popup {
                    objectName: "overlayPopup"
                    x: 400; y: 300; width: 300; height: 80
                    focus: true
                    closePolicy: Popup.NoAutoClose
                    TextField { objectName: "popupField"; anchors.fill: parent }
                }
            })"));
        settle();
        listener = find<BarcodeScannerListener>("scannerListener");
        controller = find<ProductGridController>("productGridController");
        ASSERT_TRUE(listener && controller);
        // The spy connects to the listener, so it is made after the scene exists. It is new for
        // each test, and its count starts at 0.
        scans = std::make_unique<QSignalSpy>(listener, &BarcodeScannerListener::scanned);
    }

    ProductsNotifier &products() { return scope.get<ProductsNotifier>(); }
    MessageBarNotifier &messages() { return scope.get<MessageBarNotifier>(); }
    QList<CartItem> cart() { return scope.get<ActiveTabNotifier>().state().cartItems(); }
    QQuickItem *skuField() { return find("skuField"); }
    QString skuText() { return skuField()->property("text").toString(); }

    // One key press and release, stamped `keyMs` as the window system stamps the keys it reads
    // (0: no stamp, as synthetic events).
    void pressKey(Qt::Key key, const QString &text, Qt::KeyboardModifiers modifiers = {},
                  bool autoRepeat = false)
    {
        // sendEvent delivers at once and lets the test choose stamp, text, modifiers and
        // auto-repeat for itself. The event goes to the window, not to an item, so the focus
        // decides who receives it, as with a real key.
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text, autoRepeat);
        press.setTimestamp(keyMs);
        QCoreApplication::sendEvent(window(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text, autoRepeat);
        release.setTimestamp(keyMs);
        QCoreApplication::sendEvent(window(), &release);
        // Runs the work the key has queued, so a test can check the result straight after the
        // call.
        QCoreApplication::processEvents();
    }
    void pressReturn() { pressKey(Qt::Key_Return, QStringLiteral("\r")); }
    // Each character as a key stamped `keyMs`.
    void typeText(const QString &text)
    {
        // The key code is derived from the Latin-1 form of the character, so texts typed here have
        // to stay within what asciiToKey knows. `keyMs` does not move in this loop: a whole text
        // is one burst with gaps of 0 ms.
        for (const QChar c : text)
            pressKey(QTest::asciiToKey(char(c.toLatin1())), QString(c));
    }
    // Keys as a scanner sends them: all stamped the same millisecond.
    void scanKeys(const char *code)
    {
        typeText(QString::fromLatin1(code));
        pressReturn();
    }
    // Keys as a person types them, stamped 150 ms apart, then Enter.
    void typeByHand(const char *code)
    {
        // The stamp moves before the key is sent, so the first key is also 150 ms away from
        // whatever was typed before it.
        for (const char *c = code; *c; ++c) {
            keyMs += 150;
            typeText(QString(QLatin1Char(*c)));
        }
        // Enter needs its gap as well: a single character followed at once by Enter counts as a
        // scan, so without this line the last character would be reported as a code.
        keyMs += 150;
        pressReturn();
    }
    QStringList scannedCodes() const
    {
        QStringList codes;
        for (const QList<QVariant> &args : *scans)
            codes.append(args.at(0).toString());
        return codes;
    }
    QQuickItem *card(const char *sku) { return find(("productCard_" + std::string(sku)).c_str()); }
    // The card of `sku`, first shown by a search for `name`.
    QQuickItem *cardFound(const char *name, const char *sku)
    {
        // The query is set on the notifier instead of being typed, so no key reaches the listener
        // and the focus stays where it was.
        scope.get<SearchQueryNotifier>().set(QString::fromLatin1(name));
        QQuickItem *found = nullptr;
        // The card is looked up again on each try, because a change of the filter can replace the
        // grid's items. The result of the wait is not passed on: after two seconds without a match
        // the caller gets null.
        waitUntil([&] { return (found = card(sku)) && found->isVisible(); }, 2s);
        settle();
        return found;
    }
    // Lets the window lay out and draw what just changed.
    void settle() { QTest::qWait(50); }
    static QQuickItem *child(QQuickItem *item, const char *name)
    {
        // Cards use the same object names for their parts, so a part is searched below its own
        // card and not in the whole window. The cast gives null when nothing is found or the match
        // is not an item.
        return qobject_cast<QQuickItem *>(search(item, QString::fromLatin1(name)));
    }

    // Starts well above 0, since 0 means "no stamp". Tests raise it to put a gap between keys;
    // left alone, all keys fall into the same millisecond.
    ulong keyMs = 1'000'000;
    BarcodeScannerListener *listener = nullptr;
    ProductGridController *controller = nullptr;
    std::unique_ptr<QSignalSpy> scans;
};

TEST_F(ProductGridScreenTest, AScannerBurstTypedIntoTheSkuFieldIsOneScan)
{
    EXPECT_EQ(window()->activeFocusItem(), listener) << "the listener takes the focus when shown";

    // Typed with the focus on the register itself.
    scanKeys("APP-HOD-002");
    EXPECT_EQ(scannedCodes(), QStringList{"APP-HOD-002"});

    // Into the focused SKU field: the field gets every key (nothing is consumed), the scanner
    // hears the burst once, and the field leaves the code to it: no second add, no notice.
    click(skuField());
    ASSERT_TRUE(skuField()->hasActiveFocus());
    // A new notice raises the serial even if its text equals the last one, so an unchanged serial
    // shows that no notice was posted.
    const int serial = messages().serial();
    typeText(QStringLiteral("APP-TEE-001"));
    EXPECT_EQ(skuText(), "APP-TEE-001");
    pressReturn();
    EXPECT_EQ(scannedCodes(), (QStringList{"APP-HOD-002", "APP-TEE-001"}));
    EXPECT_EQ(skuText(), "");
    EXPECT_TRUE(skuField()->hasActiveFocus());
    // The scan is only reported by the listener's signal; nothing in this scene turns that signal
    // into a cart line. A line here would have come from the SKU field.
    EXPECT_TRUE(cart().isEmpty());
    EXPECT_EQ(messages().serial(), serial);

    // Into the search field: the search gets the text and the scanner the code.
    click(find("searchField"));
    scanKeys("COF-ESP-001");
    EXPECT_EQ(scannedCodes().last(), "COF-ESP-001");
    EXPECT_EQ(scope.get<SearchQueryNotifier>().state(), "COF-ESP-001");
    EXPECT_EQ(scans->count(), 3);
}

TEST_F(ProductGridScreenTest, TypingByHandIsNoScanAndTheSkuFieldAddsTheProduct)
{
    click(skuField());
    // The 150 ms gaps are above the default threshold of 60, so the listener reports nothing and
    // Enter is left to the SKU field.
    typeByHand("APP-TEE-001");
    EXPECT_EQ(scans->count(), 0);
    ASSERT_EQ(cart().size(), 1);
    EXPECT_EQ(cart().first().product().id(), "prd_001");
    EXPECT_EQ(messages().text(), "Added Classic Tee via barcode");
    EXPECT_EQ(messages().tone(), Tone::Info);
    EXPECT_EQ(skuText(), "");
    EXPECT_TRUE(skuField()->hasActiveFocus());
    // Shown for one second.
    fakes.clock->advance(999ms);
    // The fake clock makes the edge exact without real waiting: still shown at 999 ms, gone at
    // 1000 ms.
    EXPECT_TRUE(messages().shown());
    fakes.clock->advance(1ms);
    EXPECT_FALSE(messages().shown());
}

TEST_F(ProductGridScreenTest, SkuFieldCases)
{
    struct Case {
        const char *typed;
        const char *notice; // "" for none
        Tone tone;
        int linesAfter;
        const char *fieldAfter;
    };
    // The cases run in order on one cart, so `linesAfter` adds up: the tee makes 1 line, the shoe
    // makes 2, and the refused codes leave it at 2. They also pin the matching rules: the SKU is
    // case-sensitive, a product id works too, spaces around a code are ignored, and a blank text
    // is left in the field.
    const Case cases[] = {
        {"APP-TEE-001", "Added Classic Tee via barcode", Tone::Info, 1, ""},
        {"app-tee-001", "No product found for SKU \"app-tee-001\"", Tone::Error, 1, ""},
        {"prd_012", "Added Running Shoe via barcode", Tone::Info, 2, ""},
        {"APP-JKT-001", "Denim Jacket is out of stock!", Tone::Error, 2, ""},
        {" FTW-SND-001 ", "Slide Sandal is out of stock!", Tone::Error, 2, ""},
        {"   ", "", Tone::Info, 2, "   "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // Setting the property sends no keys, so the listener has no part in this test and the
        // button alone submits the code.
        skuField()->setProperty("text", QString::fromLatin1(c.typed));
        const int serial = messages().serial();
        click(find("skuSubmitButton"));
        EXPECT_EQ(cart().size(), c.linesAfter);
        EXPECT_EQ(skuText(), QString::fromLatin1(c.fieldAfter));
        if (*c.notice) {
            EXPECT_EQ(messages().serial(), serial + 1);
            EXPECT_EQ(messages().text(), QString::fromLatin1(c.notice));
            EXPECT_EQ(messages().tone(), c.tone);
            EXPECT_TRUE(skuField()->hasActiveFocus()) << "focused again for the next code";
        } else {
            EXPECT_EQ(messages().serial(), serial) << "blank: nothing happens";
        }
    }
    // The red notices stay two seconds.
    skuField()->setProperty("text", QStringLiteral("nothing-here"));
    click(find("skuSubmitButton"));
    fakes.clock->advance(1999ms);
    EXPECT_TRUE(messages().shown());
    fakes.clock->advance(1ms);
    EXPECT_FALSE(messages().shown());
}

TEST_F(ProductGridScreenTest, TheSkuFieldNeverSaysAddedWhenNothingWasAdded)
{
    // Banana Bread (no options) has a few units in Downtown; once all of them are on the tab,
    // another one cannot be added, and the field says so instead of "Added".
    const qint64 stock = [&] {
        // The stock is read from the loaded catalogue, so the loop below fits whatever number of
        // units the store has.
        for (const Product &p : products().state()) {
            if (p.sku() == "BAK-BAN-001")
                return p.stock();
        }
        // An unknown SKU gives 0, which the check for at least 1 below turns into a failure
        // instead of a loop that never runs.
        return qint64(0);
    }();
    ASSERT_GE(stock, 1);
    ASSERT_LE(stock, 5);
    // The units gather on one line: with a stock of 3, three submits give one line of quantity 3,
    // and the fourth, after the loop, is the refused one.
    for (qint64 i = 0; i < stock; ++i) {
        skuField()->setProperty("text", QStringLiteral("BAK-BAN-001"));
        click(find("skuSubmitButton"));
        EXPECT_EQ(messages().text(), "Added Banana Bread via barcode");
    }
    ASSERT_EQ(cart().size(), 1);
    EXPECT_EQ(cart().first().quantity(), stock);

    skuField()->setProperty("text", QStringLiteral("BAK-BAN-001"));
    click(find("skuSubmitButton"));
    EXPECT_EQ(cart().first().quantity(), stock);
    EXPECT_EQ(messages().text(), "Banana Bread is out of stock!");
    EXPECT_EQ(messages().tone(), Tone::Error);
    EXPECT_EQ(skuText(), "");
}

TEST_F(ProductGridScreenTest, KeysInAPopupOverTheRegisterAreNotScans)
{
    auto *popup = find<QObject>("overlayPopup");
    ASSERT_TRUE(popup);
    QMetaObject::invokeMethod(popup, "open");
    QQuickItem *field = find("popupField");
    ASSERT_TRUE(waitUntil([&] { return field->isVisible(); }));
    click(field);
    ASSERT_TRUE(field->hasActiveFocus());
    // These keys have the stamps of a real scan and go to the same window; the only difference is
    // that the focus is inside the popup.
    scanKeys("APP-TEE-001");
    EXPECT_EQ(field->property("text").toString(), "APP-TEE-001");
    EXPECT_EQ(scans->count(), 0);

    QMetaObject::invokeMethod(popup, "close");
    ASSERT_TRUE(waitUntil([&] { return !field->isVisible(); }));
    click(skuField());
    // `keyMs` has not moved since the keys in the popup. Had the listener kept any of those, they
    // would join this burst and the code would come out longer than APP-TEE-001.
    scanKeys("APP-TEE-001");
    EXPECT_EQ(scannedCodes(), QStringList{"APP-TEE-001"});
}

TEST_F(ProductGridScreenTest, KeyKindsAndTheThresholdReadAtEachKey)
{
    // A held key's repeats, the keypad's Enter and key-ups end nothing and add nothing.
    typeText(QStringLiteral("a"));
    // The repeat must not be added, or the code would read "aa". The keypad's Enter must not end
    // the burst, or a scan would be counted before the main Return key is pressed.
    pressKey(Qt::Key_A, QStringLiteral("a"), Qt::NoModifier, true);
    pressKey(Qt::Key_Enter, QStringLiteral("\r"), Qt::KeypadModifier);
    EXPECT_EQ(scans->count(), 0);
    pressReturn();
    EXPECT_EQ(scannedCodes(), QStringList{"a"});

    // 80 ms between keys splits a code at the default 60 ...
    typeText(QStringLiteral("AB"));
    // The gap of 80 ms is over 60, so "C" starts a new burst and drops "AB". Only "C" is left when
    // Return arrives.
    keyMs += 80;
    typeText(QStringLiteral("C"));
    pressReturn();
    EXPECT_EQ(scannedCodes().last(), "C");
    // ... and not once the threshold is 100, changed between two keys of one burst.
    typeText(QStringLiteral("AB"));
    keyMs += 80;
    // The gap is judged when "C" arrives, so the new value already counts for it: 80 is within 100
    // and "AB" is kept. A threshold stored when the burst began would give "C" again.
    scope.get<ScannerThresholdNotifier>().set(100);
    typeText(QStringLiteral("C"));
    pressReturn();
    EXPECT_EQ(scannedCodes().last(), "ABC");
    EXPECT_EQ(scans->count(), 3);
}

TEST_F(ProductGridScreenTest, KeysAreTimedWhenTypedNotWhenHandled)
{
    // A busy register handles a quick burst late and unevenly: still one scan.
    for (const char c : std::string_view("APP-TEE-001")) {
        // The two times disagree on purpose: the stamps are 5 ms apart, the clock 400 ms. Timed by
        // the clock, every key would start a new burst.
        keyMs += 5;
        fakes.clock->advance(400ms);
        typeText(QString(QLatin1Char(c)));
    }
    keyMs += 5;
    fakes.clock->advance(400ms);
    pressReturn();
    EXPECT_EQ(scannedCodes(), QStringList{"APP-TEE-001"});

    // Keys typed by hand and handled together after a stall: no scan.
    typeByHand("APP-TEE-001");
    // The reverse case: the stamps are 150 ms apart while the clock stands still. Timed by the
    // clock, all gaps would be 0 and this would count as a second scan.
    EXPECT_EQ(scans->count(), 1);

    // Keys without a stamp are timed by the clock when handled.
    keyMs = 0;
    // The clock does not move during these keys, so their gaps are 0 ms and they form one burst.
    scanKeys("COF-ESP-001");
    EXPECT_EQ(scannedCodes().last(), "COF-ESP-001");
    // Written out instead of calling typeByHand, which would raise `keyMs` above 0 and so give the
    // keys a stamp again. Here the clock has to supply the 150 ms gaps.
    for (const char c : std::string_view("AB")) {
        fakes.clock->advance(150ms);
        typeText(QString(QLatin1Char(c)));
    }
    fakes.clock->advance(150ms);
    pressReturn();
    EXPECT_EQ(scans->count(), 2);
}

TEST_F(ProductGridScreenTest, HiddenListenerHearsNothingAndStartsEmptyWhenShownAgain)
{
    typeText(QStringLiteral("AB"));
    // Hiding has to empty the buffer. The later Return has the same stamp as "AB", so a buffer
    // that survived would be reported as the scan "AB" once the listener is shown again.
    listener->setVisible(false);
    pressReturn();
    listener->setVisible(true);
    pressReturn();
    EXPECT_EQ(scans->count(), 0);
    EXPECT_TRUE(listener->buffer().characters.isEmpty());
}

TEST_F(ProductGridScreenTest, TapOnACardAddsAndOutOfStockCardsAddNothing)
{
    QQuickItem *jacket = cardFound("Denim", "APP-JKT-001");
    ASSERT_TRUE(jacket);
    EXPECT_FALSE(jacket->isEnabled());
    EXPECT_EQ(child(jacket, "stockBadgeText")->property("text").toString(), "OUT OF STOCK");
    click(jacket);
    // The button inside the card is tried as well, since it could take a click of its own; the
    // disabled card has to cover both.
    click(child(jacket, "productAddButton"));
    EXPECT_TRUE(cart().isEmpty());

    QQuickItem *tee = cardFound("Classic", "APP-TEE-001");
    ASSERT_TRUE(tee);
    EXPECT_TRUE(tee->isEnabled());
    click(tee);
    ASSERT_EQ(cart().size(), 1);
    EXPECT_EQ(cart().first().product().id(), "prd_001");
    // The add button does the same; an option-less product gets one more unit on its line.
    QQuickItem *croissant = cardFound("Croissant", "BAK-CRO-001");
    // One unit comes from the button and one from the card itself. Both land on the same line, so
    // the cart has 2 lines, the second with quantity 2.
    click(child(croissant, "productAddButton"));
    click(croissant);
    ASSERT_EQ(cart().size(), 2);
    EXPECT_EQ(cart().last().quantity(), 2);
}

TEST_F(ProductGridScreenTest, CardShowsTheProductAndItsPictureAtCardSize)
{
    QQuickItem *tee = cardFound("Classic Tee", "APP-TEE-001");
    ASSERT_TRUE(tee);
    // The expected stock and picture address are read from this product, so the id is checked
    // first to make sure it is the tee.
    const Product product = products().state().first();
    ASSERT_EQ(product.id(), "prd_001");
    EXPECT_TRUE(drawsLiterally(child(tee, "productName"), "Classic Tee"));
    EXPECT_EQ(child(tee, "productCategory")->property("text").toString(), "APPAREL");
    EXPECT_EQ(child(tee, "productPrice")->property("text").toString(), "$19.90");
    EXPECT_EQ(child(tee, "stockBadgeText")->property("text").toString(),
              QStringLiteral("%1 in stock").arg(product.stock()));

    QQuickItem *image = child(tee, "productImage");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->property("source").toUrl(), QUrl(product.imageUrl()));
    EXPECT_TRUE(image->property("asynchronous").toBool());
    // The picture item stays hidden until its file has loaded, and it loads asynchronously, so
    // this has to be waited for.
    ASSERT_TRUE(waitUntil([&] { return image->isVisible(); })) << "the picture loads";
    QQuickItem *picture = child(tee, "productPicture");
    // The picture is decoded at the size of its box in the card and not at its full size, which
    // would cost memory for each card.
    EXPECT_EQ(image->property("sourceSize").toSize(),
              QSizeF(picture->width(), picture->height()).toSize());
    EXPECT_FALSE(child(tee, "productIcon")->isVisible());

    // Low stock: prd_029 Sourdough Loaf has 3.5 + 2.0 in Downtown.
    QQuickItem *loaf = cardFound("Sourdough", "BAK-SOU-001");
    // The total of 5.5 is shown as 5: parts of a unit are cut off, where rounding to the nearest
    // would promise a sixth.
    EXPECT_EQ(child(loaf, "stockBadgeText")->property("text").toString(), "LOW STOCK: 5");
}

TEST_F(ProductGridScreenTest, ABrokenPictureFallsBackToTheKeywordIcon)
{
    // A product no other test shows: the engine keeps loaded pictures for the whole run.
    sharedBackoffice().forceReply("/media/", 404, "gone", "text/plain");
    // The forced 404 has to be in place before the search shows the card, because showing it
    // starts the download.
    QQuickItem *watch = cardFound("Smart Watch", "ELC-WAT-001");
    ASSERT_TRUE(watch);
    QQuickItem *image = child(watch, "productImage");
    // The product does have a picture address, so the icon below comes from the failed load and
    // not from an empty source.
    EXPECT_FALSE(image->property("source").toUrl().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return image->property("status").toInt() == 3; })) << "Error";
    QQuickItem *icon = child(watch, "productIcon");
    EXPECT_TRUE(icon->isVisible());
    EXPECT_EQ(icon->property("icon").toString(), QString(QChar(0xe334))) << "wrist watch";
    sharedBackoffice().clearFaults();
}

TEST_F(ProductGridScreenTest, ColumnsFollowTheGridsWidth)
{
    struct Case {
        int windowWidth; // the grid is 32 narrower (16 on each side)
        int columns;
    };
    // Pairs one pixel apart pin the steps: a grid of 1500 has 6 columns and 1499 has 5; 900 has 4
    // and 899 has 3. A grid of 600 still has 3, and 568 has 2.
    const Case cases[] = {{1280, 5}, {1532, 6}, {1531, 5}, {932, 4}, {931, 3}, {632, 3}, {600, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.windowWidth);
        window()->resize(c.windowWidth, 900);
        // A resize reaches the scene through events, so the controller's width is awaited before
        // its column count is read.
        ASSERT_TRUE(waitUntil([&] { return controller->gridWidth() == c.windowWidth - 32; }));
        EXPECT_EQ(controller->columns(), c.columns);
        // The first row holds `columns` cards, the next card starts the second row.
        auto *view = find("productGridView");
        QQuickItem *first = nullptr;
        QQuickItem *last = nullptr;
        QQuickItem *next = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            // itemAtIndex gives null for an item the view has not created yet. The layout is
            // forced and all three are fetched anew on each try, so they come from the same
            // layout. With 5 columns the indexes are 0, 4 and 5.
            QMetaObject::invokeMethod(view, "forceLayout");
            QQuickItem *item = nullptr;
            QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item),
                                      Q_ARG(int, 0));
            first = item;
            QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item),
                                      Q_ARG(int, c.columns - 1));
            last = item;
            QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item),
                                      Q_ARG(int, c.columns));
            next = item;
            return first && last && next;
        }));
        EXPECT_EQ(last->y(), first->y());
        EXPECT_GT(next->y(), first->y());
        EXPECT_EQ(next->x(), first->x());
        // The last card of the row ends at the grid's right edge.
        QQuickItem *lastCard = last->childItems().value(0);
        // The grid's item is a cell with the card as its first child. The right edge is worked out
        // from the card's own width, so the cell's width does not enter into it.
        ASSERT_TRUE(lastCard);
        EXPECT_NEAR(last->x() + lastCard->width(), controller->gridWidth(), 0.5);
        // Width over height is fixed at every column count: a card 228 wide is 300 high.
        EXPECT_NEAR(lastCard->width() / lastCard->height(), 0.76, 1e-9);
    }
}

TEST_F(ProductGridScreenTest, HoldsAtTheRegistersWindowSizes)
{
    // The button back to the floor plan sits in the table banner, which is hidden without this
    // feature, so its height is checked with the feature on.
    scope.get<ActiveFeaturesNotifier>().toggleFeature(FeatureFlag::tableManagement, true);
    for (const QSize size : {QSize(1280, 800), QSize(600, 900)}) {
        SCOPED_TRACE(size.width());
        window()->resize(size);
        ASSERT_TRUE(waitUntil([&] { return controller->gridWidth() == size.width() - 32; }));
        settle();
        QQuickItem *searchField = find("searchField");
        QQuickItem *sku = skuField();
        // Search and SKU share the row 3 : 2, both inside the window.
        EXPECT_NEAR(sku->width() / searchField->width(), 2.0 / 3.0, 0.01);
        // The right margin of 16 has to stay free too; the extra 0.5 allows for fractional layout
        // positions.
        EXPECT_LE(sku->mapToScene(QPointF(sku->width(), 0)).x(), size.width() - 16 + 0.5);
        for (QQuickItem *control : {searchField, sku, find("skuSubmitButton"),
                                    find("backToFloorPlanButton"), find("categoryChip_Coffee")})
            EXPECT_GE(control->height(), 40) << control->objectName().toStdString();
        EXPECT_EQ(find("categoryChips")->height(), 48);
        QQuickItem *tee = card("APP-TEE-001");
        ASSERT_TRUE(tee);
        EXPECT_EQ(tee->width(), controller->cardWidth());
        // Name, category and price stay inside the card; the picture keeps most of it.
        for (const char *part : {"productName", "productCategory", "productPrice"}) {
            QQuickItem *item = child(tee, part);
            // The item's far corner is mapped into the card's coordinates, and only its x is
            // compared, so this checks the width and not the height.
            EXPECT_LE(item->mapToItem(tee, QPointF(item->width(), item->height())).x(),
                      tee->width())
                << part;
        }
        EXPECT_GT(child(tee, "productPicture")->height(), tee->height() / 2);
        // For a look: build/dev/screenshots/product_grid_<w>x<h>.png.
        if (const QString dir = qEnvironmentVariable("VIDIVO_SCREENSHOT_DIR"); !dir.isEmpty()) {
            QDir().mkpath(dir);
            QTest::qWait(300); // pictures arrive
            EXPECT_TRUE(window()->grabWindow().save(QStringLiteral("%1/product_grid_%2x%3.png")
                                                        .arg(dir)
                                                        .arg(size.width())
                                                        .arg(size.height())));
        }
    }
}

TEST_F(ProductGridScreenTest, ChipsSearchAndTheEmptyState)
{
    QQuickItem *coffee = find("categoryChip_Coffee");
    ASSERT_TRUE(coffee);
    click(coffee);
    EXPECT_EQ(scope.get<SelectedCategoryNotifier>().state(), "Coffee");
    EXPECT_EQ(controller->count(), 8);
    // Tapping the selected chip keeps it selected.
    click(coffee);
    EXPECT_EQ(scope.get<SelectedCategoryNotifier>().state(), "Coffee");
    EXPECT_TRUE(coffee->property("selected").toBool());

    click(find("searchField"));
    // The Coffee chip is still selected, so the search narrows that category and the two filters
    // apply together.
    typeText(QStringLiteral("latte"));
    EXPECT_EQ(scope.get<SearchQueryNotifier>().state(), "latte");
    EXPECT_EQ(controller->count(), 2) << "Caffè Latte and Chai Latte";
    EXPECT_FALSE(find("emptyState")->isVisible());

    click(find("categoryChip_All Items"));
    // The focus is still in the search field after the click on the chip, so these letters extend
    // "latte" to a text that no product matches, even with all categories shown.
    typeText(QStringLiteral("zz"));
    EXPECT_EQ(controller->count(), 0);
    EXPECT_TRUE(find("emptyState")->isVisible());
    EXPECT_FALSE(find("productGridView")->isVisible());
}

TEST_F(ProductGridScreenTest, TableBannerAndBackToTheFloorPlan)
{
    EXPECT_FALSE(find("tableBanner")->isVisible());
    scope.get<ActiveFeaturesNotifier>().toggleFeature(FeatureFlag::tableManagement, true);
    EXPECT_TRUE(find("tableBanner")->isVisible());
    EXPECT_EQ(find("tableBannerTitle")->property("text").toString(),
              "Order Type: Takeaway / Quick Order");
    scope.get<OrderTabsNotifier>().selectOrCreateTableTab(QStringLiteral("4"));
    // The tab makes its own name for the table, so the expected title is built from that name and
    // not from the "4" passed in.
    const QString tabName = scope.get<ActiveTabNotifier>().state().name();
    EXPECT_EQ(find("tableBannerTitle")->property("text").toString(), "Active Table: " + tabName);
    EXPECT_EQ(find("tableBannerSubtitle")->property("text").toString(),
              "Adding items to dining table bill");

    // The menu is shown first, so that the floor plan at the end can only be the work of the
    // button.
    scope.get<RestaurantViewNotifier>().showMenu();
    settle();
    click(find("backToFloorPlanButton"));
    EXPECT_TRUE(scope.get<RestaurantViewNotifier>().showsTables());
}

} // namespace
