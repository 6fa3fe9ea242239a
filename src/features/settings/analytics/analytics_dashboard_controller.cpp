/*
 * Turns the state of AnalyticsSummaryNotifier into what the dashboard shows. Each state change
 * runs update(), which picks the phase, derives axis, slices and bars from the same summary, and
 * then signals once.
 */
#include "features/settings/analytics/analytics_dashboard_controller.h"

#include "core/state/app_scope.h"
#include "features/settings/analytics/analytics_summary_notifier.h"

AnalyticsDashboardController::AnalyticsDashboardController(QObject *parent)
    : ScopedController(parent),
      m_slices(new RecordListModel<PieSlice>([](const PieSlice &s) { return s.key; }, this)),
      m_bars(new RecordListModel<ChartBar>([](const ChartBar &b) { return b.name; }, this))
{
}

void AnalyticsDashboardController::onAttached(AppScope &scope)
{
    m_notifier = &scope.get<AnalyticsSummaryNotifier>();
    connect(m_notifier, &Notifier::stateChanged, this, &AnalyticsDashboardController::update);
    update();
}

void AnalyticsDashboardController::refresh()
{
    if (scope() && m_notifier)
        m_notifier->invalidate();
}

void AnalyticsDashboardController::update()
{
    const AsyncValue<AnalyticsSummary> &state = m_notifier->state();
    // An error is tested before a value, so a state that carries both shows as Failed.
    if (state.hasError()) {
        m_phase = Phase::Failed;
        m_failureText = QStringLiteral("Failed to load analytics: ") + state.errorMessage();
    } else if (state.value()) {
        // A reload keeps the figures on screen until the new ones arrive.
        m_phase = Phase::Ready;
        m_failureText.clear();
    } else {
        m_phase = Phase::Loading;
        m_failureText.clear();
    }
    // With no value to take, the default summary applies: zero figures, no slices or bars, and an
    // axis of 4, 3, 2, 1, 0.
    m_summary = state.valueOr({});
    m_axis = analyticsrules::valueAxis(m_summary);
    m_slices->setRecords(analyticsrules::pieSlices(m_summary));
    m_bars->setRecords(analyticsrules::bars(m_summary));
    Q_EMIT changed();
}
