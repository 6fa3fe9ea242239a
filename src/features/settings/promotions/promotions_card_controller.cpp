/*
 * Mirrors the shared promotions list into the rows, loading flag and subtitle that QML reads, and
 * deletes a store's own rule. PromotionsListNotifier holds the data: each state change it signals
 * runs refresh(), which rebuilds everything from it. Deleting and reloading don't touch the rows
 * themselves; they invalidate the notifier.
 */
#include "features/settings/promotions/promotions_card_controller.h"

#include "core/messages/message_bar_notifier.h"
#include "core/state/app_scope.h"
#include "core/state/start_detached.h"
#include "features/pos/providers/promotion_provider.h"
#include "features/settings/promotions/models/promotion_management_rules.h"

#include <QPointer>

using namespace promotionmanagement;

PromotionsCardController::PromotionsCardController(QObject *parent)
    : ScopedController(parent), m_rows(new RecordListModel<PromotionRow>(
                                    [](const PromotionRow &row) { return row.id; }, this)),
      m_subtitle(rulesSubtitle(0)), m_deletion(new Operation(QStringLiteral("Delete failed"), this))
{
}

void PromotionsCardController::onAttached(AppScope &scope)
{
    connect(&scope.get<PromotionsListNotifier>(), &Notifier::stateChanged, this,
            &PromotionsCardController::refresh);
    // The connection reports only later changes, so the state the notifier already has is taken
    // over here.
    refresh();
}

// No lookup of the scope here (see attachedScope()): a getter that loads would change `loading`
// while the QML binding that reads both is still being evaluated.
QAbstractItemModel *PromotionsCardController::rules()
{
    return m_rows;
}

void PromotionsCardController::refresh()
{
    AppScope *s = scope();
    if (!s)
        return;
    const auto &notifier = s->get<PromotionsListNotifier>();
    const QList<Promotion> list = notifier.promotions();
    QList<PromotionRow> rows;
    // Only the rows are capped: with 8 rules the model gets 5, while the subtitle below still
    // counts 8.
    for (const Promotion &p : list.first(std::min(list.size(), kMaxRows)))
        rows.append({p.id(), p.name(), badgeText(p), isLocal(p), secondLine(p), deleteQuestion(p)});
    const bool loading = notifier.state().isLoading();
    const QString subtitle = rulesSubtitle(list.size());
    // Must be worked out before the members are overwritten, or old and new would always be equal
    // and listChanged would never be emitted.
    const bool changed =
        rows != m_rows->records() || loading != m_loading || subtitle != m_subtitle;
    m_rows->setRecords(rows);
    m_loading = loading;
    m_subtitle = subtitle;
    if (changed)
        Q_EMIT listChanged();
}

void PromotionsCardController::reload()
{
    if (AppScope *s = scope())
        s->get<PromotionsListNotifier>().invalidate();
}

void PromotionsCardController::deleteRule(int row)
{
    startDetached(remove(row), QStringLiteral("Failed to delete promotion"));
}

QCoro::Task<bool> PromotionsCardController::remove(int row)
{
    AppScope *s = scope();
    // Checked again here because the index comes from the caller; a refused row yields false
    // without showing a message.
    if (!s || row < 0 || row >= rows().size() || !rows().at(row).local)
        co_return false;
    // The controller or the scope can be destroyed while the delete is awaited, so both are tested
    // before any use afterwards. The row is turned into an id before the wait, so a refresh in the
    // meantime cannot change which rule is deleted.
    QPointer<PromotionsCardController> self(this);
    QPointer<AppScope> scopeGuard(s);
    const bool ok =
        co_await m_deletion->run(s->get<PromotionsListNotifier>().remove(rows().at(row).id));
    if (!self || !scopeGuard)
        co_return false;
    if (!ok) {
        scopeGuard->get<MessageBarNotifier>().show(QStringLiteral("Delete failed: ") +
                                                       m_deletion->message(),
                                                   MessageBarState::Tone::Error);
        co_return false;
    }
    scopeGuard->get<PromotionsListNotifier>().invalidate();
    co_return true;
}
