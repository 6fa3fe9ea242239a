#pragma once

#include "core/platform/displays.h"
#include "features/customer_display/models/customer_display_message.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

// One row of the display's cart, as texts.
class DisplayLine
{
    Q_GADGET
    Q_PROPERTY(int row READ row CONSTANT)
    Q_PROPERTY(QString quantityText READ quantityText CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString notes READ notes CONSTANT)
    Q_PROPERTY(QString amountText READ amountText CONSTANT)
public:
    struct Fields {
        int row = 0;
        QString quantityText{}; // "2x"
        QString name{};
        QString notes{};      // empty: none shown
        QString amountText{}; // "$" + price x quantity
        friend bool operator==(const Fields &, const Fields &) = default;
    };

    DisplayLine() = default;
    explicit DisplayLine(Fields fields) : m(std::move(fields)) {}

    int row() const { return m.row; }
    const QString &quantityText() const { return m.quantityText; }
    const QString &name() const { return m.name; }
    const QString &notes() const { return m.notes; }
    const QString &amountText() const { return m.amountText; }

    friend bool operator==(const DisplayLine &a, const DisplayLine &b) { return a.m == b.m; }

private:
    Fields m;
};

Q_DECLARE_METATYPE(DisplayLine)

namespace customerdisplay
{

// The display's pages, chosen in this order.
enum class DisplayPage { Connecting, ThankYou, Cart, Welcome };

// Everything the display screen shows, as texts.
struct DisplayView {
    DisplayPage page = DisplayPage::Connecting;
    QList<DisplayLine> lines{};
    QString subtotalText{};
    bool showsDiscount = false;
    QString discountLabel{}; // "Discount" or "Promotion (<name>)"
    QString discountText{};  // "-$2.00"
    QString taxText{};
    QString totalText{};
    friend bool operator==(const DisplayView &, const DisplayView &) = default;
};

// Not connected: connecting; a "completed" status: thank-you (even with items); items: the cart;
// otherwise the welcome page. No message yet reads as an empty one.
[[nodiscard]] DisplayView displayView(bool connected, const std::optional<DisplayMessage> &last);

// What the display window does on the screens it is given.
struct DisplayPlacement {
    bool onSecondScreen = false; // false: 800 x 600 titled "Customer Display"
    QRect bounds{};              // the second screen's visible area, then maximised
    friend bool operator==(const DisplayPlacement &, const DisplayPlacement &) = default;
};

// Fewer than two screens: the 800 x 600 window; otherwise the second screen's visible area
// (top-left 0,0 and the full size where not reported).
[[nodiscard]] DisplayPlacement displayPlacement(const QList<DisplayInfo> &screens);

// Type sizes and widths of the display for a window of `size`: the texts grow with the window
// (a full-screen display is read from a few metres), never below the sizes of an 800 x 600 one.
struct DisplayMetrics {
    int caption = 14;     // notes, small labels
    int body = 16;        // item name and amount, summary rows
    int heading = 22;     // "Your Cart", "Order Total"
    int total = 34;       // the total amount
    int title = 34;       // "Thank You!", "Welcome to Vidivo Store"
    int subtitle = 18;    // the line under a title
    int icon = 96;        // the big glyphs
    int padding = 20;     // the space around the panels
    int cartWidth = 0;    // 6 of 10 parts of the width
    int summaryWidth = 0; // 4 of 10 parts
    friend bool operator==(const DisplayMetrics &, const DisplayMetrics &) = default;
};
[[nodiscard]] DisplayMetrics displayMetrics(QSizeF size);

} // namespace customerdisplay
