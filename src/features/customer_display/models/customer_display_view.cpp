/*
 * Turns the last received message and the connection state into the texts and page the customer
 * display shows, and works out where its window goes and how large its type is. The three
 * functions are independent, keep no state and depend only on their arguments.
 */
#include "features/customer_display/models/customer_display_view.h"

#include "core/format/money_text.h"

#include <algorithm>
#include <cmath>

namespace customerdisplay
{

DisplayView displayView(bool connected, const std::optional<DisplayMessage> &last)
{
    DisplayView view;
    const DisplayMessage message = last.value_or(DisplayMessage{});
    // An absent status is an empty optional, which equals no text, so such a message is judged by
    // its items alone.
    if (!connected)
        view.page = DisplayPage::Connecting;
    else if (message.status == QStringLiteral("completed"))
        view.page = DisplayPage::ThankYou;
    else if (!message.items.isEmpty())
        view.page = DisplayPage::Cart;
    else
        view.page = DisplayPage::Welcome;

    int row = 0;
    // The lines and amounts are filled in whichever page was chosen.
    for (const DisplayItem &item : message.items) {
        // A quantity of 2 at a price of 1.5 gives "2x" and the money text of 3.0.
        view.lines.append(DisplayLine({
            .row = row++,
            .quantityText = QString::number(item.quantity) + QLatin1Char('x'),
            .name = item.name,
            .notes = item.notes.value_or(QString()),
            .amountText = moneyText(item.price * double(item.quantity)),
        }));
    }
    view.subtotalText = moneyText(message.subtotal);
    view.showsDiscount = message.discount > 0;
    view.discountLabel = message.promoName
                             ? QStringLiteral("Promotion (") + *message.promoName + QLatin1Char(')')
                             : QStringLiteral("Discount");
    view.discountText = discountMoneyText(message.discount);
    view.taxText = moneyText(message.tax);
    view.totalText = moneyText(message.total);
    return view;
}

DisplayPlacement displayPlacement(const QList<DisplayInfo> &screens)
{
    if (screens.size() < 2)
        return {};
    // The position in the list decides which screen is used. Position and size fall back
    // separately when one of them is not reported.
    const DisplayInfo &second = screens.at(1);
    return {.onSecondScreen = true,
            .bounds = QRect(second.visibleTopLeft.value_or(QPoint(0, 0)),
                            second.visibleSize.value_or(second.size))};
}

DisplayMetrics displayMetrics(QSizeF size)
{
    // 800 x 600 is the smallest window the display is laid out for; a 1920 x 1080 monitor
    // reads at about 1.8 times those sizes.
    const double scale =
        std::clamp(std::min(size.width() / 800.0, size.height() / 600.0), 1.0, 3.0);
    const auto scaled = [scale](int base) { return int(std::lround(base * scale)); };
    // Starts from the struct's defaults, which are the sizes at scale 1, so each must be scaled
    // just once.
    DisplayMetrics m;
    m.caption = scaled(m.caption);
    m.body = scaled(m.body);
    m.heading = scaled(m.heading);
    m.total = scaled(m.total);
    m.title = scaled(m.title);
    m.subtitle = scaled(m.subtitle);
    m.icon = scaled(m.icon);
    m.padding = scaled(m.padding);
    const int width = std::max(0, int(size.width()));
    // The division rounds down and the summary takes the rest, so no pixel is lost: 1366 splits
    // into 819 and 547.
    m.cartWidth = width * 6 / 10;
    m.summaryWidth = width - m.cartWidth;
    return m;
}

} // namespace customerdisplay
