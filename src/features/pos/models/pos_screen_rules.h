#pragma once

#include "features/pos/models/cart_item.h"
#include "features/pos/models/feature_set.h"

#include <QList>
#include <QString>

// The register screen's rules: whether it may be used, what its main area shows and how it is
// laid out.
namespace posscreen
{

// From this width the cart panel stands beside the main area; below it floats over it.
inline constexpr double kWideFrom = 900;
inline constexpr double kCartWidth = 380;

// Sales are refused while shifts are tracked and none is open.
[[nodiscard]] bool shiftGateShown(const FeatureSet &features, bool hasActiveShift);
// The floor map in table service while the tables are shown; the product grid otherwise.
[[nodiscard]] bool showsFloorMap(const FeatureSet &features, bool tablesShown);
[[nodiscard]] bool isWide(double width);
// The floating cart bar (and the room kept for it): narrow windows with lines in the cart.
[[nodiscard]] bool floatingBarShown(double width, bool cartEmpty);

// The cart sheet's share of the window's height: at first, and while its handle is dragged
// (`dragY` down from where the drag began at `startFraction`, in a window `height` high).
inline constexpr double kSheetInitial = 0.85;
[[nodiscard]] double sheetFraction(double startFraction, double dragY, double height);
// The sum of the lines' quantities.
[[nodiscard]] qint64 itemCount(const QList<CartItem> &lines);
// "<n> Items Added".
[[nodiscard]] QString itemsAddedText(qint64 count);
// "View Cart ($<total>)".
[[nodiscard]] QString viewCartText(double total);

} // namespace posscreen
