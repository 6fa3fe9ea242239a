/*
 * Supplies the current local time, coroutine sleeps and timers from Qt. A timer lasts as long as
 * the object handed back: destroying it destroys the QTimer inside, and no further timeout is
 * delivered. Timeouts need a running event loop in the thread that started the timer.
 */
#include "core/platform/system_clock.h"

#include <QCoroTimer>
#include <QTimer>

namespace
{
class QtClockTimer : public ClockTimer
{
public:
    QtClockTimer(std::chrono::milliseconds interval, bool repeat, std::function<void()> onTimeout)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setSingleShot(!repeat);
        m_timer.setInterval(interval);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, std::move(onTimeout));
        m_timer.start();
    }

private:
    QTimer m_timer;
};
} // namespace

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

QCoro::Task<> SystemClock::sleepFor(std::chrono::milliseconds duration)
{
    // Zero and negative durations finish at once, without waiting for the event loop.
    if (duration.count() <= 0)
        co_return;
    co_await QCoro::sleepFor(duration);
}

std::unique_ptr<ClockTimer> SystemClock::startTimer(std::chrono::milliseconds interval, bool repeat,
                                                    std::function<void()> onTimeout)
{
    return std::make_unique<QtClockTimer>(interval, repeat, std::move(onTimeout));
}
