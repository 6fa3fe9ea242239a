/*
 * Fetches the analytics summary for the current session. build() either starts a load or, without
 * a session, rests in the loading state; fetch() makes the request and parses the reply.
 */
#include "features/settings/analytics/analytics_summary_notifier.h"

#include "core/api/api_exception.h"
#include "core/api/api_session_notifier.h"
#include "core/api/http_client.h"
#include "core/json/json_read_error.h"
#include "core/state/app_scope.h"

AnalyticsSummaryNotifier::AnalyticsSummaryNotifier(AppScope &scope)
    : AsyncNotifier(scope), m_session(scope.get<ApiSessionNotifier>()),
      m_client(scope.get<HttpClient>())
{
    watch(m_session);
}

void AnalyticsSummaryNotifier::build()
{
    if (!m_session.hasSession()) {
        // Another session's figures are not shown; the next session loads its own.
        forgetRunningLoads();
        // No request stands behind this loading state; it lasts until build() runs again with a
        // session.
        setState(AsyncValue<AnalyticsSummary>::loading());
        return;
    }
    load(fetch());
}

QCoro::Task<AnalyticsSummary> AnalyticsSummaryNotifier::fetch()
{
    HttpReply reply;
    try {
        auto request = m_client.sendForReply("GET", QStringLiteral("/api/v1/pos/analytics/summary"),
                                             {}, nullptr, {});
        reply = co_await std::move(request);
    } catch (const HttpError &e) {
        // Only HTTP errors are translated here. Other exceptions, such as JsonReadError from the
        // parsing below, leave the coroutine as they are.
        throw ApiException::fromHttpError(e);
    }
    if (reply.bodyNotJson)
        throw JsonReadError(QStringLiteral("The analytics summary is not JSON"));
    co_return AnalyticsSummary::fromJson(reply.body);
}
