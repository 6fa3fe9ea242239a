#pragma once

#include "core/state/operation.h"
#include "core/state/record_list_model.h"
#include "core/state/scoped_controller.h"
#include "features/pos/models/checkout_rules.h"
#include "features/pos/models/order.h"

#include <QAbstractItemModel>
#include <QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariant>
#include <optional>

// The payment dialog's logic: the method, the cash received with its quick buttons and change
// box, and the confirmation — the cash check, the supervisor approval for a discount, posting
// the sale and, once it is accepted and while the dialog is shown, the local bookkeeping (stock,
// history, the sold tab) and the completed sale.
//
// A confirmation pressed again after a failure posts the same stamped sale (receipt id, time and
// body) unless the method was changed meanwhile, so a sale that reached the server but whose
// reply was lost is not recorded twice.
class CheckoutController : public ScopedController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    Q_PROPERTY(bool processing READ processing NOTIFY processingChanged)
    Q_PROPERTY(QString method READ method NOTIFY viewChanged)
    Q_PROPERTY(QString methodPanelTitle READ methodPanelTitle NOTIFY viewChanged)
    Q_PROPERTY(QString cashText READ cashText NOTIFY viewChanged)
    Q_PROPERTY(QString grandTotalText READ grandTotalText NOTIFY viewChanged)
    Q_PROPERTY(QString qrAmountText READ qrAmountText NOTIFY viewChanged)
    Q_PROPERTY(bool changeOutstanding READ changeOutstanding NOTIFY viewChanged)
    Q_PROPERTY(QString changeLabel READ changeLabel NOTIFY viewChanged)
    Q_PROPERTY(QString changeAmountText READ changeAmountText NOTIFY viewChanged)
    Q_PROPERTY(QAbstractItemModel *quickCash READ quickCash CONSTANT)
    Q_PROPERTY(Operation *checkout READ checkout CONSTANT)
public:
    static constexpr const char *kInsufficientCash = "Insufficent cash received!";
    static constexpr const char *kNotAccepted =
        "Checkout was not accepted. The order remains open.";
    static constexpr const char *kApprovalReason = "Authorize order discount / promotion";

    explicit CheckoutController(QObject *parent = nullptr);
    ~CheckoutController() override;

    // Shows the dialog for the active order as it is now, sold from the selected tab.
    Q_INVOKABLE void begin();
    // Shows the dialog for `order`, sold from the tab `tabId`.
    void beginWith(Order order, QString tabId);

    // A method tile: "cash", "card" or "qr".
    Q_INVOKABLE void selectMethod(const QString &method);
    // The cash field's text as typed: the cash received becomes its amount (0 when not a number).
    Q_INVOKABLE void typeCash(const QString &text);
    // A quick-cash button by its row in `quickCash`.
    Q_INVOKABLE void pressQuickCash(int row);
    // "Confirm Transaction"; ignored while a confirmation runs.
    Q_INVOKABLE void confirm();
    // The dialog was closed (Escape, or it went away): outcomes still to come are dropped.
    Q_INVOKABLE void dismiss();
    // Whether a window of `width` stacks the two columns.
    Q_INVOKABLE bool stacksColumns(double width) const
    {
        return checkoutrules::stacksColumns(width);
    }

    // The confirmation, awaitable.
    QCoro::Task<> processPayment();

    bool shown() const { return m_shown; }
    bool processing() const { return m_processing; }
    const QString &method() const { return m_method; }
    QString methodPanelTitle() const { return checkoutrules::methodPanelTitle(m_method); }
    const QString &cashText() const { return m_cashText; }
    double cashReceived() const { return m_cashReceived; }
    const Order &order() const { return m_order; }
    // The sale as last stamped for posting, if a confirmation got that far.
    const std::optional<Order> &stampedOrder() const { return m_stamped; }
    QString grandTotalText() const;
    QString qrAmountText() const;
    bool changeOutstanding() const { return changeBox().outstanding; }
    QString changeLabel() const { return changeBox().label; }
    QString changeAmountText() const { return changeBox().amountText; }
    QAbstractItemModel *quickCash() { return m_quickCash; }
    Operation *checkout() const { return m_checkout; }

Q_SIGNALS:
    void shownChanged();
    void processingChanged();
    void viewChanged();
    // The dialog is to be shown / closed.
    void openRequested();
    void closeRequested();
    // The sale was accepted and booked: the sold Order, and the cash tendered for a cash sale
    // (undefined otherwise).
    void saleCompleted(const QVariant &order, const QVariant &cashTendered);

private:
    checkoutrules::ChangeBox changeBox() const;
    void setCash(double amount);
    void setProcessing(bool processing);
    void setShown(bool shown);
    bool isShowing(quint64 showing) const { return m_shown && m_showing == showing; }

    Order m_order;
    QString m_tabId;
    QString m_method = QStringLiteral("cash");
    double m_cashReceived = 0;
    QString m_cashText;
    bool m_processing = false;
    bool m_shown = false;
    // Counts the dialog's showings; an outcome of an earlier one is dropped.
    quint64 m_showing = 0;
    std::optional<Order> m_stamped;
    RecordListModel<checkoutrules::QuickCashButton> *m_quickCash;
    Operation *m_checkout;
};
