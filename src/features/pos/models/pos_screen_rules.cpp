/*
 * Decides what the register screen shows from plain inputs such as enabled features, window width
 * and cart contents, and keeps no state of its own.
 */
#include "features/pos/models/pos_screen_rules.h"

#include "core/format/money_text.h"

#include <algorithm>

namespace posscreen
{

bool shiftGateShown(const FeatureSet &features, bool hasActiveShift)
{
    return features.contains(FeatureFlag::shiftTracking) && !hasActiveShift;
}

bool showsFloorMap(const FeatureSet &features, bool tablesShown)
{
    return features.contains(FeatureFlag::tableManagement) && tablesShown;
}

bool isWide(double width)
{
    return width >= kWideFrom;
}

bool floatingBarShown(double width, bool cartEmpty)
{
    return !isWide(width) && !cartEmpty;
}

double sheetFraction(double startFraction, double dragY, double height)
{
    // Dragging down shrinks the sheet: from 0.85, 200 down in a height of 1000 gives 0.65. A
    // height of 0 or less skips the division.
    const double wanted = height > 0 ? startFraction - dragY / height : startFraction;
    // Keeps the sheet between half and 95 percent of the height however far the drag goes.
    return std::clamp(wanted, 0.5, 0.95);
}

qint64 itemCount(const QList<CartItem> &lines)
{
    qint64 count = 0;
    for (const CartItem &line : lines)
        count += line.quantity();
    return count;
}

QString itemsAddedText(qint64 count)
{
    return QString::number(count) + QStringLiteral(" Items Added");
}

QString viewCartText(double total)
{
    return QStringLiteral("View Cart (") + moneyText(total) + QLatin1Char(')');
}

} // namespace posscreen
