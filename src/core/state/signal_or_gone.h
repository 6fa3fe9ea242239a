#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <coroutine>
#include <memory>
#include <utility>

// Awaits the next emission of `signal` of `sender`, or the sender's destruction, whichever comes
// first, and resumes from the application's event loop either way. A plain signal await waits for
// ever when its sender is destroyed first; here the waiter runs on, and by then its guards see the
// sender (and whoever owned it) gone. Name it before awaiting: `SignalOrGone ended(...);
// co_await ended;`.
template <typename Sender, typename Signal> class SignalOrGone
{
public:
    SignalOrGone(Sender *sender, Signal signal) : m_sender(sender), m_signal(signal) {}

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter)
    {
        auto state = std::make_shared<State>();
        state->waiter = waiter;
        const auto resume = [state] {
            const std::coroutine_handle<> next = std::exchange(state->waiter, {});
            if (!next)
                return; // the other connection came first
            QObject::disconnect(state->fired);
            QObject::disconnect(state->gone);
            next.resume();
        };
        QObject *loop = QCoreApplication::instance();
        state->fired = QObject::connect(m_sender, m_signal, loop, resume, Qt::QueuedConnection);
        state->gone =
            QObject::connect(m_sender, &QObject::destroyed, loop, resume, Qt::QueuedConnection);
    }
    void await_resume() const noexcept {}

private:
    struct State {
        std::coroutine_handle<> waiter;
        QMetaObject::Connection fired;
        QMetaObject::Connection gone;
    };

    Sender *m_sender;
    Signal m_signal;
};
