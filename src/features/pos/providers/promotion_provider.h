#pragma once

#include "core/state/async_notifier.h"
#include "core/state/notifier.h"
#include "features/pos/models/promotion.h"

#include <QCoroTask>
#include <QList>
#include <optional>

class ActiveOrderNotifier;
class HttpClient;
class ApiSessionNotifier;
class CachedMembersNotifier;

// The promotions the server applies to the active order (appliedPromotionsProvider). Every change
// of the active order sends a new evaluation; only the latest one's answer is kept, so a late
// reply to an older cart never replaces a newer list. An empty cart sends nothing and gives an
// empty list at once. Any failure gives an empty list (logged, never shown). While a request
// runs the state is loading with the previous list kept.
class AppliedPromotionsNotifier : public AsyncNotifier<QList<AppliedPromotion>>
{
    Q_OBJECT
public:
    static constexpr const char *kEvaluatePath = "/api/v1/pos/promotions/evaluate";

    explicit AppliedPromotionsNotifier(AppScope &scope);

    // The latest list (empty before the first answer).
    QList<AppliedPromotion> promotions() const { return state().valueOr({}); }

protected:
    void build() override;

private:
    ActiveOrderNotifier &m_order;
};

// The promotion the cashier picked (selectedPromoIdProvider): one value for the whole register,
// kept across tab switches and sales; only the cart panel's promotion chips change it.
class SelectedPromoIdNotifier : public StateNotifier<std::optional<QString>>
{
    Q_OBJECT
public:
    using StateNotifier::StateNotifier;

    void set(std::optional<QString> id) { setState(std::move(id)); }

protected:
    void build() override { setState(std::nullopt); }
};

// The picked promotion as the latest evaluation gives it (activeAppliedPromotionProvider); none
// when nothing is picked or the server no longer returns it.
class ActiveAppliedPromotionNotifier : public StateNotifier<std::optional<AppliedPromotion>>
{
    Q_OBJECT
public:
    explicit ActiveAppliedPromotionNotifier(AppScope &scope);

protected:
    void build() override;

private:
    SelectedPromoIdNotifier &m_picked;
    AppliedPromotionsNotifier &m_applied;
};

// Whether the signed-in operator holds the discount permission (hasDiscountPermissionProvider);
// it only chooses the discount button's icon.
class HasDiscountPermissionNotifier : public StateNotifier<bool>
{
    Q_OBJECT
public:
    explicit HasDiscountPermissionNotifier(AppScope &scope);

protected:
    void build() override;

private:
    ApiSessionNotifier &m_session;
    CachedMembersNotifier &m_members;
};

// The promotion rules of the workspace and store (promotionsListProvider), loaded on first use,
// after invalidate() and after every session change (an empty list without a session). Any
// failure, including one rule of the wrong shape, gives an empty list (logged, never shown).
// It also sends the two writes of the promotions section; callers invalidate() after success.
class PromotionsListNotifier : public AsyncNotifier<QList<Promotion>>
{
    Q_OBJECT
public:
    static constexpr const char *kPromotionsPath = "/api/v1/pos/promotions";

    explicit PromotionsListNotifier(AppScope &scope);

    // The loaded rules; empty while loading the first time.
    QList<Promotion> promotions() const { return state().valueOr({}); }

    // POST the create body; true only for status 201 (another success status is no create).
    // Failures throw ApiException with the operator's text.
    QCoro::Task<bool> create(nlohmann::ordered_json body);
    // DELETE the rule `id`; any success status is done. Failures throw ApiException.
    QCoro::Task<> remove(QString id);

protected:
    void build() override;

private:
    QCoro::Task<QList<Promotion>> fetch();

    ApiSessionNotifier &m_session;
    HttpClient &m_client;
};
