#pragma once

#include "features/pos/models/order.h"

#include <QList>
#include <QString>
#include <optional>

// Texts and layout of the transactions history, composed from the sold orders.
namespace historyrules
{

// List and details side by side from this body width on; below it, the list alone.
inline constexpr double kSplitWidth = 720;
[[nodiscard]] inline bool isSplitLayout(double bodyWidth)
{
    return bodyWidth >= kSplitWidth;
}

// The list's share of the split body: 5 parts of 11 (the details take 6).
[[nodiscard]] inline double splitListWidth(double bodyWidth)
{
    return bodyWidth * 5 / 11;
}

// The offline banner: shown for a pending count above 0 (none counts as 0).
[[nodiscard]] bool bannerShown(std::optional<int> pendingCount);
[[nodiscard]] QString bannerText(std::optional<int> pendingCount);

// "Receipt #<id>": the card's title and the narrow details page's title.
[[nodiscard]] QString receiptTitle(const Order &order);
// "<units> items • <ORDER TYPE>" (the sum of the line quantities).
[[nodiscard]] QString cardSummary(const Order &order);
// "HH:mm" of the creation time as stored.
[[nodiscard]] QString cardTime(const Order &order);

// The details' label/value texts.
[[nodiscard]] QString dateTimeText(const Order &order); // first 19 characters, as stored
[[nodiscard]] QString orderTypeText(const Order &order);
[[nodiscard]] QString customerText(const Order &order);
[[nodiscard]] QString paymentText(const Order &order);

// One row of "ITEMS ORDERED".
struct DetailLine {
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString options MEMBER options)
    Q_PROPERTY(bool hasOptions READ hasOptions)
    Q_PROPERTY(QString quantityText MEMBER quantityText)
    Q_PROPERTY(QString amountText MEMBER amountText)
public:
    int row = 0; // the key: lines of one product may repeat
    QString name;
    // "Size: S  Color: Red", "Color: Red", ... or empty.
    QString options;
    QString quantityText; // "2 x $10.00"
    QString amountText;   // "$20.00"
    bool hasOptions() const { return !options.isEmpty(); }
    friend bool operator==(const DetailLine &, const DetailLine &) = default;
};
[[nodiscard]] QList<DetailLine> detailLines(const Order &order);

} // namespace historyrules
