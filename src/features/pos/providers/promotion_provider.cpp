/*
 * Feeds the register's promotion state from the order, the session and the server. A change of the
 * order leads to evaluate(), whose list is then matched with the picked id to give the active
 * promotion; the discount permission is worked out from the session's user and the cached members.
 * The rule list is fetched per session, and create() and remove() write to the server without
 * touching that list. Reads turn failures into empty lists, while the writes let them reach the
 * caller.
 */
#include "features/pos/providers/promotion_provider.h"

#include "core/api/api_exception.h"
#include "core/api/api_session_notifier.h"
#include "core/api/http_client.h"
#include "core/json/json_read_error.h"
#include "core/state/app_scope.h"
#include "core/state/error_text.h"
#include "features/auth/providers/cached_members_notifier.h"
#include "features/pos/providers/active_order_notifier.h"

#include <QDebug>

using nlohmann::ordered_json;

namespace
{

// A free coroutine that touches no notifier, so it can finish after the one that started it is
// gone; only the client has to outlive it. The body is taken by value because a reference
// parameter could dangle once the coroutine suspends. Each exception is caught here, so the caller
// gets a list in every case.
QCoro::Task<QList<AppliedPromotion>> evaluate(HttpClient &client, ordered_json body)
{
    QList<AppliedPromotion> applied;
    try {
        HttpQuery query;
        HttpRequestOptions options;
        auto request =
            client.sendForReply(QByteArrayLiteral("POST"),
                                QString::fromLatin1(AppliedPromotionsNotifier::kEvaluatePath),
                                std::move(query), std::move(body), std::move(options));
        const HttpReply reply = co_await std::move(request);
        // A reply can arrive intact and still not hold JSON; throwing sends it down the same path
        // as a network failure.
        if (reply.bodyNotJson)
            throw JsonReadError(QStringLiteral("Promotion evaluation is not JSON"));
        applied = promotions::readEvaluation(reply.body);
    } catch (...) {
        // The register goes on without promotions (offline, refused, unreadable).
        qWarning().noquote() << QStringLiteral("Failed to evaluate promotions: ") +
                                    errorText(std::current_exception());
        applied.clear();
    }
    co_return applied;
}

} // namespace

AppliedPromotionsNotifier::AppliedPromotionsNotifier(AppScope &scope)
    : AsyncNotifier(scope), m_order(scope.get<ActiveOrderNotifier>())
{
    watch(m_order);
}

void AppliedPromotionsNotifier::build()
{
    const Order &order = m_order.state();
    if (order.items().isEmpty()) {
        // This branch starts no new load that would supersede the running one, so that one has to
        // be dropped by hand; otherwise the answer for the earlier cart could fill the list of an
        // empty one.
        forgetRunningLoads();
        setState(AsyncValue<QList<AppliedPromotion>>::data({}));
        return;
    }
    // The client is asked for only once there is something to evaluate.
    load(evaluate(scope().get<HttpClient>(), promotions::evaluationBody(order)));
}

ActiveAppliedPromotionNotifier::ActiveAppliedPromotionNotifier(AppScope &scope)
    : StateNotifier(scope), m_picked(scope.get<SelectedPromoIdNotifier>()),
      m_applied(scope.get<AppliedPromotionsNotifier>())
{
    // Both inputs are watched because build() combines them: a new pick and a new evaluation can
    // each change the active promotion.
    watch(m_picked);
    watch(m_applied);
}

void ActiveAppliedPromotionNotifier::build()
{
    setState(promotions::activePromotion(m_picked.state(), m_applied.promotions()));
}

HasDiscountPermissionNotifier::HasDiscountPermissionNotifier(AppScope &scope)
    : StateNotifier(scope), m_session(scope.get<ApiSessionNotifier>()),
      m_members(scope.get<CachedMembersNotifier>())
{
    watch(m_session);
    watch(m_members);
}

void HasDiscountPermissionNotifier::build()
{
    const std::optional<ApiSession> &session = m_session.state();
    // Without a session the user id is passed as none, and the rule itself decides what that means
    // for the permission.
    setState(promotions::hasDiscountPermission(
        session ? std::optional<QString>(session->userId()) : std::nullopt, m_members.state()));
}

PromotionsListNotifier::PromotionsListNotifier(AppScope &scope)
    : AsyncNotifier(scope), m_session(scope.get<ApiSessionNotifier>()),
      m_client(scope.get<HttpClient>())
{
    watch(m_session);
}

void PromotionsListNotifier::build()
{
    if (!m_session.hasSession()) {
        // Drops a fetch begun under the previous session, so its rules cannot appear after the
        // session has ended.
        forgetRunningLoads();
        setState(AsyncValue<QList<Promotion>>::data({}));
        return;
    }
    load(fetch());
}

// Members are used only before the wait; after it the coroutine works on locals alone. One
// unreadable reply empties the whole list instead of giving part of it.
QCoro::Task<QList<Promotion>> PromotionsListNotifier::fetch()
{
    QList<Promotion> list;
    try {
        auto request =
            m_client.sendForReply(QByteArrayLiteral("GET"), QString::fromLatin1(kPromotionsPath),
                                  HttpQuery{}, nullptr, HttpRequestOptions{});
        const HttpReply reply = co_await std::move(request);
        if (reply.bodyNotJson)
            throw JsonReadError(QStringLiteral("The promotion list is not JSON"));
        list = promotions::readPromotionList(reply.body);
    } catch (...) {
        qWarning().noquote() << QStringLiteral("Failed to load promotions: ") +
                                    ::errorText(std::current_exception());
        list.clear();
    }
    co_return list;
}

// Only the status decides the result: 201 gives true, 200 or 204 gives false, and the reply body
// is not looked at. Only HttpError is translated to ApiException; other exceptions pass through
// unchanged.
QCoro::Task<bool> PromotionsListNotifier::create(ordered_json body)
{
    try {
        auto request =
            m_client.sendForReply(QByteArrayLiteral("POST"), QString::fromLatin1(kPromotionsPath),
                                  HttpQuery{}, std::move(body), HttpRequestOptions{});
        const HttpReply reply = co_await std::move(request);
        co_return reply.status == 201;
    } catch (const HttpError &e) {
        throw ApiException::fromHttpError(e);
    }
}

QCoro::Task<> PromotionsListNotifier::remove(QString id)
{
    try {
        auto request =
            m_client.sendForReply(QByteArrayLiteral("DELETE"),
                                  QString::fromLatin1(kPromotionsPath) + QLatin1Char('/') + id,
                                  HttpQuery{}, nullptr, HttpRequestOptions{});
        // Nothing is read from the reply, so getting past this wait without an exception is the
        // whole sign of success.
        co_await std::move(request);
    } catch (const HttpError &e) {
        throw ApiException::fromHttpError(e);
    }
}
