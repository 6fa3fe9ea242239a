#pragma once

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringView>

class Order;

// The payment dialog's rules: quick-cash amounts, the outstanding/change box, the cash check and
// the texts of the cash field. Amounts are compared and offered as the cashier sees them, in
// whole cents of the two-decimal texts.
namespace checkoutrules
{

// One quick-cash button: sets the cash received to `amount`, or adds `amount` to it.
struct QuickCashButton {
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(bool adds MEMBER adds)
    Q_PROPERTY(double amount MEMBER amount)
public:
    QString name; // "exact", "next5", "next10", "add1" ... "add50"
    QString label;
    bool adds = false;
    double amount = 0;
    friend bool operator==(const QuickCashButton &, const QuickCashButton &) = default;
};

// The next multiple of `step` strictly above the total as shown (12.30 → 15 for 5; 20.00 → 25).
[[nodiscard]] double nextMultipleAbove(double total, double step);

// "Exact Amount", the next multiples of 5 and 10 ("$15", "$20"), then "+$1" to "+$50".
[[nodiscard]] QList<QuickCashButton> quickCashButtons(double total);

// Whether the cash received is below the total as shown (by a cent or more).
[[nodiscard]] bool isCashShort(double cashReceived, double total);

// The box under the cash field.
struct ChangeBox {
    bool outstanding = false; // drawn in the error colour when set
    QString label;            // "Outstanding:" or "Change to Return:"
    QString amountText;       // "$2.70"
    friend bool operator==(const ChangeBox &, const ChangeBox &) = default;
};
[[nodiscard]] ChangeBox changeBox(double cashReceived, double total);

// The typed cash text as an amount: 0 when it is not a number.
[[nodiscard]] double parseCashText(QStringView text);

// The cash field's text for an amount: two decimals, no "$" ("22.30").
[[nodiscard]] QString cashFieldText(double amount);

// The title over the method's panel: "Cash Received", "Card Terminal" or "QR Payment Code".
[[nodiscard]] QString methodPanelTitle(QStringView method);

// The method the dialog starts with: the order's, "cash" when it has none.
[[nodiscard]] QString initialMethod(const Order &order);

// Whether the dialog stacks its two columns (a window too narrow for them side by side).
[[nodiscard]] bool stacksColumns(double availableWidth);

inline constexpr double kDialogWidth = 680;
inline constexpr double kDialogHeight = 520;

} // namespace checkoutrules

Q_DECLARE_METATYPE(checkoutrules::QuickCashButton)
