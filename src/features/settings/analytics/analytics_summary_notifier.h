#pragma once

#include "core/state/async_notifier.h"
#include "features/settings/analytics/analytics_summary.h"

#include <QCoroTask>

class ApiSessionNotifier;
class HttpClient;

// analyticsSummaryProvider: the 30-day summary of the session's store, loaded on first use,
// after invalidate() and after every session change; nothing is asked without a session.
class AnalyticsSummaryNotifier : public AsyncNotifier<AnalyticsSummary>
{
    Q_OBJECT
public:
    explicit AnalyticsSummaryNotifier(AppScope &scope);

protected:
    void build() override;

private:
    QCoro::Task<AnalyticsSummary> fetch();

    ApiSessionNotifier &m_session;
    HttpClient &m_client;
};
