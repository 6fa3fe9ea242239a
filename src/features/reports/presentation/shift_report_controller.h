/*
 * Presents one shift's report to QML as flat, read-only texts plus two list models. Writing
 * shiftId picks the report and refresh() asks for it anew. The report texts and flags are all read
 * from one ShiftReportView member, so a single reportChanged covers them, while shiftId has its
 * own signal and the two model pointers are constant.
 */
#pragma once

#include "core/state/record_list_model.h"
#include "core/state/scoped_controller.h"
#include "features/reports/models/shift_report_view.h"

#include <QAbstractItemModel>
#include <QObject>
#include <QQmlEngine>
#include <QString>

// A forward declaration is enough because the class holds just a pointer to the notifier.
class ShiftReportNotifier;

// The shift report screen: the report of `shiftId` from shiftReportProvider (loading, none, or
// shown with every text composed) and its refresh.
class ShiftReportController : public ScopedController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString shiftId READ shiftId WRITE setShiftId NOTIFY shiftIdChanged)
    Q_PROPERTY(Status status READ status NOTIFY reportChanged)
    Q_PROPERTY(QString shiftIdLine READ shiftIdLine NOTIFY reportChanged)
    Q_PROPERTY(QString generatedText READ generatedText NOTIFY reportChanged)
    Q_PROPERTY(QString revenueText READ revenueText NOTIFY reportChanged)
    Q_PROPERTY(QString ordersText READ ordersText NOTIFY reportChanged)
    Q_PROPERTY(QString refundsText READ refundsText NOTIFY reportChanged)
    Q_PROPERTY(bool hasRefunds READ hasRefunds NOTIFY reportChanged)
    Q_PROPERTY(Footer footer READ footer NOTIFY reportChanged)
    Q_PROPERTY(QString footerText READ footerText NOTIFY reportChanged)
    Q_PROPERTY(QString refundOrdersText READ refundOrdersText NOTIFY reportChanged)
    Q_PROPERTY(QString refundAmountText READ refundAmountText NOTIFY reportChanged)
    // PaymentShareRow rows: Cash, Card, QR / Wallet, Other.
    Q_PROPERTY(QAbstractItemModel *payments READ payments CONSTANT)
    // ReconciliationRow rows, only those present.
    Q_PROPERTY(QAbstractItemModel *reconciliation READ reconciliation CONSTANT)
public:
    // ShiftReportNotifier gives nullopt both for an empty reply and for a failed load, so no value
    // here separates those two cases.
    enum class Status { Loading, Missing, Shown };
    Q_ENUM(Status)
    enum class Footer { None, Balanced, Discrepant };
    Q_ENUM(Footer)

    explicit ShiftReportController(QObject *parent = nullptr);

    const QString &shiftId() const { return m_shiftId; }
    void setShiftId(const QString &shiftId);
    Status status() const { return m_status; }
    const QString &shiftIdLine() const { return m_view.shiftIdLine; }
    const QString &generatedText() const { return m_view.generatedText; }
    const QString &revenueText() const { return m_view.revenueText; }
    const QString &ordersText() const { return m_view.ordersText; }
    const QString &refundsText() const { return m_view.refundsText; }
    bool hasRefunds() const { return m_view.hasRefunds; }
    // The cast goes by number: 0 becomes None, 1 Balanced and 2 Discrepant. Reordering Footer's
    // enumerators, or the values m_view.footer holds, would silently change what is shown.
    Footer footer() const { return Footer(m_view.footer); }
    const QString &footerText() const { return m_view.footerText; }
    const QString &refundOrdersText() const { return m_view.refundOrdersText; }
    const QString &refundAmountText() const { return m_view.refundAmountText; }
    QAbstractItemModel *payments() const { return m_payments; }
    QAbstractItemModel *reconciliation() const { return m_reconciliation; }
    // For C++ callers: being neither a property nor invokable, it cannot be reached from QML. The
    // reference is to the member itself, so it shows later changes too.
    const ShiftReportView &view() const { return m_view; }

    // Drops the cached report and loads it again.
    Q_INVOKABLE void refresh();

Q_SIGNALS:
    void shiftIdChanged();
    void reportChanged();

protected:
    void onAttached(AppScope &scope) override;

private:
    void update();

    ShiftReportNotifier *m_reports = nullptr;
    QString m_shiftId;
    // Starts as Loading so that a screen bound before the first lookup does not claim that the
    // report is missing.
    Status m_status = Status::Loading;
    ShiftReportView m_view;
    // Neither model pointer has a default, so the constructor must set both. They are published as
    // CONSTANT, so later changes have to go into the models' records and never replace the
    // objects.
    RecordListModel<PaymentShareRow> *m_payments;
    RecordListModel<ReconciliationRow> *m_reconciliation;
};
