/*
 * Shows the report of one shift id by turning its ShiftReportNotifier entry into a status, a view
 * and two row models. A new id, attachment and the notifier's entryChanged all lead to update(),
 * the single place where the shown state changes.
 */
#include "features/reports/presentation/shift_report_controller.h"

#include "core/state/app_scope.h"
#include "features/reports/providers/shift_report_notifier.h"

// Rows are identified by payment method and by reconciliation label.
ShiftReportController::ShiftReportController(QObject *parent)
    : ScopedController(parent), m_payments(new RecordListModel<PaymentShareRow>(
                                    [](const PaymentShareRow &row) { return row.method; }, this)),
      m_reconciliation(new RecordListModel<ReconciliationRow>(
          [](const ReconciliationRow &row) { return row.label; }, this))
{
}

void ShiftReportController::onAttached(AppScope &scope)
{
    m_reports = &scope.get<ShiftReportNotifier>();
    connect(m_reports, &ShiftReportNotifier::entryChanged, this, [this](const QString &id) {
        if (id == m_shiftId)
            update();
    });
    // Picks up an id that was set before attachment, when setShiftId could only store it.
    update();
}

void ShiftReportController::setShiftId(const QString &shiftId)
{
    if (shiftId == m_shiftId)
        return;
    m_shiftId = shiftId;
    Q_EMIT shiftIdChanged();
    if (m_reports)
        update();
}

void ShiftReportController::refresh()
{
    if (m_reports && !m_shiftId.isEmpty())
        m_reports->refresh(m_shiftId); // its entryChanged loads it again
}

void ShiftReportController::update()
{
    if (m_shiftId.isEmpty())
        return;
    // Reading the entry starts its load when it is not cached (also right after a refresh).
    const ShiftReportNotifier::Entry &entry = m_reports->get(m_shiftId);
    // The view starts empty, so a switch to an id still loading clears the previous shift's rows.
    Status status = Status::Loading;
    ShiftReportView view;
    if (!entry.isLoading()) {
        // Two layers are tested: the entry has a value, and that value holds a report. A finished
        // entry lacking either is Missing.
        if (entry.value() && *entry.value()) {
            status = Status::Shown;
            view = shiftreport::view(**entry.value());
        } else {
            status = Status::Missing;
        }
    }
    // Repeated notifications with an equal result stop here, without refilling the models.
    if (status == m_status && view == m_view)
        return;
    m_status = status;
    m_view = std::move(view);
    // Filled from m_view because `view` has just been moved from. The signal comes last, so
    // listeners find status, view and rows in agreement.
    m_payments->setRecords(m_view.payments);
    m_reconciliation->setRecords(m_view.reconciliation);
    Q_EMIT reportChanged();
}
