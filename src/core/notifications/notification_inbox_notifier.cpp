/*
 * Keeps the inbox current with a read loop that build() restarts. build() raises m_generation and
 * starts poll(), poll() publishes the outcome, and after a success scheduleNext() sets the timer
 * that leads to the next poll(). The generation is handed along the loop, so a reply or timer from
 * an earlier run is dropped instead of disturbing the current one.
 */
#include "core/notifications/notification_inbox_notifier.h"

#include "core/api/api_session_notifier.h"
#include "core/notifications/notification_service.h"
#include "core/platform/clock.h"
#include "core/state/app_scope.h"
#include "core/state/error_text.h"
#include "core/state/run_soon.h"
#include "core/state/start_detached.h"

#include <QDebug>
#include <QPointer>

using Inbox = AsyncValue<QList<CoreNotification>>;

NotificationInboxNotifier::NotificationInboxNotifier(AppScope &scope)
    : AsyncNotifier(scope), m_session(scope.get<ApiSessionNotifier>()),
      m_service(scope.get<NotificationService>()), m_clock(scope.get<Clock>()),
      m_model(new RecordListModel<CoreNotification>(
          [](const CoreNotification &n) { return n.id(); }, this))
{
    watch(m_session);
}

NotificationInboxNotifier::~NotificationInboxNotifier() = default;

QString NotificationInboxNotifier::badgeText() const
{
    return notificationrules::badgeText(notificationrules::unreadCount(state().valueOr({})));
}

QString NotificationInboxNotifier::failureText() const
{
    if (status() != AsyncStatus::Error)
        return {};
    return QStringLiteral("Unable to load notifications.\n") + errorText();
}

bool NotificationInboxNotifier::caughtUp() const
{
    return status() == AsyncStatus::Data && state().value() && state().value()->isEmpty();
}

void NotificationInboxNotifier::build()
{
    ++m_generation;
    m_timer.reset();
    const std::optional<ApiSession> session = m_session.state();
    if (!session) {
        // With the session forgotten, the next sign-in starts from plain loading, even if its
        // session equals the previous one.
        m_pollingFor.reset();
        publish(Inbox::data({}));
        return;
    }
    // Another session's list is never shown, not even while the new one loads; a restart in
    // the same session (after an action) keeps the list until the new one arrives.
    publish(session == m_pollingFor ? state().toLoading() : Inbox::loading());
    // Assigned only now because the comparison above needs the session of the previous run.
    m_pollingFor = session;
    startDetached(poll(m_generation), "Failed to poll notifications");
}

void NotificationInboxNotifier::publish(Inbox next)
{
    // The rows are set before the state, so code reacting to stateChanged finds the matching list
    // in the model. `next` must also be read before it is moved from.
    m_model->setRecords(next.valueOr({}));
    setState(std::move(next));
}

QCoro::Task<> NotificationInboxNotifier::poll(quint64 generation)
{
    // Becomes null if the notifier is destroyed during the request. After the wait, members are
    // reached only through `self`, and it is tested before its generation is read.
    QPointer<NotificationInboxNotifier> self(this);
    std::optional<QList<CoreNotification>> list;
    QString failure;
    try {
        list = co_await m_service.inbox();
    } catch (...) {
        failure = ::errorText(std::current_exception());
    }
    if (!self || self->m_generation != generation)
        co_return; // restarted or signed out meanwhile
    if (!list) {
        qWarning().noquote() << QStringLiteral("Failed to load notifications: ") + failure;
        self->publish(self->state().toError(failure));
        co_return;
    }
    self->publish(Inbox::data(std::move(*list)));
    self->scheduleNext(generation);
}

void NotificationInboxNotifier::scheduleNext(quint64 generation)
{
    m_timer = m_clock.startTimer(kPollInterval, false, [this, generation] {
        // Posted: the timer is released outside its own callback.
        runSoon(this, [this, generation] {
            // A build() may have run between the timer firing and this posted call. Without the
            // check, the reset below could drop the newer run's timer and end its polling.
            if (generation != m_generation)
                return;
            m_timer.reset();
            startDetached(poll(generation), "Failed to poll notifications");
        });
    });
}
