/*
 * Sends mark-read and dismiss requests for inbox entries. open() and dismiss() start act()
 * detached; act() runs send() through the controller's Operation and, on success, invalidates the
 * inbox so that it reads its list again. Without a scope no request is made.
 */
#include "core/notifications/notification_center_controller.h"

#include "core/notifications/notification_inbox_notifier.h"
#include "core/notifications/notification_service.h"
#include "core/state/app_scope.h"
#include "core/state/operation.h"
#include "core/state/start_detached.h"

#include <QPointer>

namespace
{

// The result is true whenever the service call finishes; a failure leaves as an exception, not as
// false. `id` is taken by value so the coroutine owns it across the wait, while `service` is a
// reference and must outlive the request.
QCoro::Task<bool> send(NotificationService &service, QString id,
                       NotificationCenterController::Act kind)
{
    if (kind == NotificationCenterController::Act::MarkRead)
        co_await service.markRead(std::move(id));
    else
        co_await service.dismiss(std::move(id));
    co_return true;
}

} // namespace

NotificationCenterController::NotificationCenterController(QObject *parent)
    : ScopedController(parent),
      m_action(new Operation(QStringLiteral("Failed to update the notification"), this))
{
}

void NotificationCenterController::open(const QString &id)
{
    AppScope *s = scope();
    if (!s)
        return;
    for (const CoreNotification &n : s->get<NotificationInboxNotifier>().notifications()) {
        if (n.id() == id && n.unread()) {
            startDetached(act(id, Act::MarkRead),
                          QStringLiteral("Failed to mark the notification read"));
            return;
        }
    }
}

void NotificationCenterController::dismiss(const QString &id)
{
    startDetached(act(id, Act::Dismiss), QStringLiteral("Failed to dismiss the notification"));
}

QCoro::Task<bool> NotificationCenterController::act(QString id, Act kind)
{
    AppScope *s = scope();
    if (!s)
        co_return false;
    // Fetched before the wait so that afterwards only locals are used, not the controller. The
    // QPointer turns null if the inbox itself is destroyed in the meantime.
    QPointer<NotificationInboxNotifier> inbox(&s->get<NotificationInboxNotifier>());
    const bool ok =
        co_await m_action->run(send(s->get<NotificationService>(), std::move(id), kind));
    // The inbox outlives the dialog: a taken action reloads it even when the dialog closed.
    if (ok && inbox)
        inbox->invalidate();
    co_return ok;
}
