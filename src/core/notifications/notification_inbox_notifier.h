#pragma once

#include "core/api/api_session.h"
#include "core/notifications/core_notification.h"
#include "core/state/async_notifier.h"
#include "core/state/record_list_model.h"

#include <QAbstractItemModel>
#include <QCoroTask>
#include <chrono>
#include <memory>
#include <optional>

class ApiSessionNotifier;
class Clock;
class ClockTimer;
class NotificationService;

// notificationInboxProvider: the signed-in operator's inbox, read at once and then 30 s after
// each list arrived. Every session change and every invalidate() starts over; without a session
// the list is empty and nothing runs (no timer, no request). A failed read keeps the last list
// as the error's data and stops polling until the next start.
class NotificationInboxNotifier : public AsyncNotifier<QList<CoreNotification>>
{
    Q_OBJECT
    // CoreNotification rows of the last list received.
    Q_PROPERTY(QAbstractItemModel *model READ model CONSTANT)
    Q_PROPERTY(QString badgeText READ badgeText NOTIFY stateChanged)
    // No list yet (a new session's first read): the center shows its spinner.
    Q_PROPERTY(bool waitingForFirstList READ waitingForFirstList NOTIFY stateChanged)
    // "Unable to load notifications." and the failure's text on the next line; empty otherwise.
    Q_PROPERTY(QString failureText READ failureText NOTIFY stateChanged)
    Q_PROPERTY(bool caughtUp READ caughtUp NOTIFY stateChanged)
public:
    static constexpr std::chrono::milliseconds kPollInterval{30000};

    explicit NotificationInboxNotifier(AppScope &scope);
    ~NotificationInboxNotifier() override;

    QAbstractItemModel *model() { return m_model; }
    const QList<CoreNotification> &notifications() const { return m_model->records(); }
    QString badgeText() const;
    bool waitingForFirstList() const { return status() != AsyncStatus::Error && !hasValue(); }
    QString failureText() const;
    bool caughtUp() const;
    // Whether a next read is scheduled (a timer runs).
    bool polling() const { return m_timer != nullptr; }

protected:
    void build() override;

private:
    void publish(AsyncValue<QList<CoreNotification>> next);
    QCoro::Task<> poll(quint64 generation);
    void scheduleNext(quint64 generation);

    ApiSessionNotifier &m_session;
    NotificationService &m_service;
    Clock &m_clock;
    RecordListModel<CoreNotification> *m_model;
    std::optional<ApiSession> m_pollingFor;
    std::unique_ptr<ClockTimer> m_timer;
    quint64 m_generation = 0;
};
