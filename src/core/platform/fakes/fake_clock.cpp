/*
 * Runs sleeps and timers on a millisecond counter that moves only in advance(). sleepFor() parks a
 * coroutine handle and startTimer() stores a callback, both keyed by deadlines on that counter.
 * advance() then jumps from one deadline to the next, running each on the caller's stack. Timer
 * handles point back to the clock, so they must be destroyed before it.
 */
#include "core/platform/fakes/fake_clock.h"

class FakeClockTimer : public ClockTimer
{
public:
    FakeClockTimer(FakeClock *clock, quint64 id) : m_clock(clock), m_id(id) {}
    ~FakeClockTimer() override { m_clock->m_timers.erase(m_id); }

private:
    FakeClock *m_clock;
    quint64 m_id;
};

struct FakeClock::SleepAwaiter {
    FakeClock *clock;
    qint64 due;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        // The sequence number keeps sleepers with equal deadlines in the order they went to sleep.
        clock->m_sleepers.emplace(std::make_pair(due, ++clock->m_sequence), handle);
    }
    void await_resume() const noexcept {}
};

FakeClock::FakeClock(QDateTime start) : m_now(std::move(start)) {}

FakeClock::~FakeClock() = default;

QCoro::Task<> FakeClock::sleepFor(std::chrono::milliseconds duration)
{
    m_sleepRequests.append(duration);
    if (duration.count() <= 0)
        co_return;
    // The deadline uses elapsed time, not m_now, so setNow() does not shift it.
    co_await SleepAwaiter{this, m_elapsed + duration.count()};
}

std::unique_ptr<ClockTimer> FakeClock::startTimer(std::chrono::milliseconds interval, bool repeat,
                                                  std::function<void()> onTimeout)
{
    const quint64 id = ++m_sequence;
    // At least 1 ms, or a repeating timer with a zero interval would keep advance() looping
    // forever.
    const qint64 step = std::max<qint64>(1, interval.count());
    m_timers.emplace(id, TimerEntry{m_elapsed + step, step, repeat, std::move(onTimeout)});
    return std::make_unique<FakeClockTimer>(this, id);
}

void FakeClock::advance(std::chrono::milliseconds by)
{
    const qint64 target = m_elapsed + std::max<qint64>(0, by.count());
    for (;;) {
        const qint64 sleeperDue = m_sleepers.empty() ? target + 1 : m_sleepers.begin()->first.first;
        auto timer = m_timers.end();
        for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
            if (timer == m_timers.end() || it->second.due < timer->second.due)
                timer = it;
        }
        // target + 1 stands for "nothing waiting", as it lies just past the range being run.
        const qint64 timerDue = timer == m_timers.end() ? target + 1 : timer->second.due;
        const qint64 due = std::min(sleeperDue, timerDue);
        if (due > target)
            break;
        m_now = m_now.addMSecs(due - m_elapsed);
        m_elapsed = due;
        if (sleeperDue <= timerDue) {
            // Sleepers first on a tie: a woken coroutine may stop the timer.
            const auto handle = m_sleepers.begin()->second;
            m_sleepers.erase(m_sleepers.begin());
            handle.resume();
            continue;
        }
        // Copied because the callback may destroy its own timer handle, which erases this entry.
        const auto callback = timer->second.onTimeout;
        if (timer->second.repeat)
            timer->second.due += timer->second.interval;
        else
            m_timers.erase(timer);
        callback();
    }
    m_now = m_now.addMSecs(target - m_elapsed);
    m_elapsed = target;
}
