/*
 * Offers the last closed shift as a settings row: the subtitle follows LastClosedShiftNotifier,
 * and a tap either emits its id or shows a message.
 */
#include "features/reports/presentation/shift_report_row_controller.h"

#include "core/messages/message_bar_notifier.h"
#include "core/state/app_scope.h"
#include "features/pos/providers/last_closed_shift_notifier.h"
#include "features/reports/models/shift_texts.h"

ShiftReportRowController::ShiftReportRowController(QObject *parent) : ScopedController(parent) {}

void ShiftReportRowController::onAttached(AppScope &scope)
{
    m_lastClosed = &scope.get<LastClosedShiftNotifier>();
    connect(m_lastClosed, &Notifier::stateChanged, this,
            &ShiftReportRowController::lastShiftChanged);
    // QML may have read the subtitle before the notifier was known, so it is told once to read
    // again.
    Q_EMIT lastShiftChanged();
}

QString ShiftReportRowController::subtitle() const
{
    // Before attachment the text is the one for no closed shift.
    return shifttexts::reportRowSubtitle(m_lastClosed ? m_lastClosed->state() : std::nullopt);
}

void ShiftReportRowController::activate()
{
    AppScope *s = scope();
    if (!s)
        return;
    if (const std::optional<QString> id = s->get<LastClosedShiftNotifier>().state()) {
        Q_EMIT openReport(*id);
        return;
    }
    s->get<MessageBarNotifier>().show(shifttexts::kNoClosedShift);
}
