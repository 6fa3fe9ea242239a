#pragma once

#include <QCoroTask>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

// One asynchronous attempt shared by every caller that asks while it runs. A successful result
// is kept and handed to later callers; a failure reaches the callers of that attempt only, and the
// next caller starts a new one.
template <typename T> class SharedAttempt
{
    using Stored = std::conditional_t<std::is_void_v<T>, bool, T>;

    struct Attempt {
        bool done = false;
        std::optional<Stored> value;
        std::exception_ptr error;
        std::vector<std::coroutine_handle<>> waiters;
    };

    struct Waiter {
        Attempt *attempt;
        bool await_ready() const noexcept { return attempt->done; }
        void await_suspend(std::coroutine_handle<> handle) { attempt->waiters.push_back(handle); }
        void await_resume() const noexcept {}
    };

public:
    using Starter = std::function<QCoro::Task<T>()>;

    SharedAttempt() = default;
    SharedAttempt(const SharedAttempt &) = delete;
    SharedAttempt &operator=(const SharedAttempt &) = delete;
    ~SharedAttempt() { *m_alive = false; }

    // True once an attempt has succeeded.
    bool succeeded() const { return m_current && m_current->done && !m_current->error; }

    // Joins the running attempt, or starts one with `start` when none runs and none succeeded.
    QCoro::Task<T> join(Starter start)
    {
        std::shared_ptr<Attempt> attempt = m_current;
        if (!attempt) {
            attempt = std::make_shared<Attempt>();
            m_current = attempt;
            drive(this, m_alive, attempt, start());
        }
        co_await Waiter{attempt.get()};
        if (attempt->error)
            std::rethrow_exception(attempt->error);
        if constexpr (!std::is_void_v<T>)
            co_return T(*attempt->value); // a copy: QCoro moves from an lvalue given to co_return
    }

private:
    static QCoro::Task<> drive(SharedAttempt *self, std::shared_ptr<bool> alive,
                               std::shared_ptr<Attempt> attempt, QCoro::Task<T> task)
    {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(task);
                attempt->value = true;
            } else {
                attempt->value = co_await std::move(task);
            }
        } catch (...) {
            attempt->error = std::current_exception();
        }
        attempt->done = true;
        if (attempt->error && *alive && self->m_current == attempt)
            self->m_current.reset(); // a failed attempt is not kept
        const auto waiters = std::exchange(attempt->waiters, {});
        for (const auto handle : waiters)
            handle.resume();
    }

    std::shared_ptr<Attempt> m_current;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
