#pragma once

#include "core/platform/clock.h"

#include <QList>
#include <coroutine>
#include <map>

// A clock on virtual time: sleeps and timers fire only when a test calls advance().
class FakeClock : public Clock
{
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2026, 1, 15), QTime(10, 0, 0)));
    ~FakeClock() override;

    QDateTime now() const override { return m_now; }
    QCoro::Task<> sleepFor(std::chrono::milliseconds duration) override;
    std::unique_ptr<ClockTimer> startTimer(std::chrono::milliseconds interval, bool repeat,
                                           std::function<void()> onTimeout) override;

    // Moves time forward, waking sleepers and firing timers in deadline order.
    void advance(std::chrono::milliseconds by);
    // Sets the wall time without waking anything (a jump of the system clock).
    void setNow(const QDateTime &now) { m_now = now; }

    // Every duration passed to sleepFor(), in call order.
    const QList<std::chrono::milliseconds> &sleepRequests() const { return m_sleepRequests; }
    int pendingSleepers() const { return int(m_sleepers.size()); }
    int activeTimers() const { return int(m_timers.size()); }

private:
    friend class FakeClockTimer;
    struct SleepAwaiter;
    struct TimerEntry {
        qint64 due = 0;
        qint64 interval = 0;
        bool repeat = false;
        std::function<void()> onTimeout;
    };

    qint64 m_elapsed = 0; // virtual milliseconds since construction
    QDateTime m_now;
    quint64 m_sequence = 0;
    std::multimap<std::pair<qint64, quint64>, std::coroutine_handle<>> m_sleepers;
    std::map<quint64, TimerEntry> m_timers;
    QList<std::chrono::milliseconds> m_sleepRequests;
};
