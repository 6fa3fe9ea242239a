#pragma once

#include "core/offline/sqlite_connection.h"

#include <QCoroTask>
#include <QObject>
#include <condition_variable>
#include <coroutine>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>

// The thread that owns the offline database connection. Jobs run there one at a time, in the
// order they were given, and are awaited on the caller's event loop, so a long write never
// blocks a frame. Queued jobs still run when the worker is destroyed.
class DatabaseWorker : public QObject
{
public:
    explicit DatabaseWorker(QObject *parent = nullptr);
    ~DatabaseWorker() override;

    // Runs `job` with the connection on the worker thread; the result (or the job's exception)
    // arrives back on this object's thread.
    template <typename R> QCoro::Task<R> run(std::function<R(SqliteConnection &)> job)
    {
        // A named awaiter: g++ 12 mishandles non-trivial temporaries inside co_await.
        JobAwaiter<R> awaiter{this, std::move(job), std::nullopt, nullptr};
        if constexpr (std::is_void_v<R>)
            co_await awaiter;
        else
            co_return co_await awaiter;
    }

private:
    template <typename R> struct JobAwaiter {
        using Stored = std::conditional_t<std::is_void_v<R>, bool, R>;
        DatabaseWorker *worker;
        std::function<R(SqliteConnection &)> job;
        std::optional<Stored> result;
        std::exception_ptr error;

        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle)
        {
            worker->post([this, handle](SqliteConnection &db) {
                try {
                    if constexpr (std::is_void_v<R>) {
                        job(db);
                        result = true;
                    } else {
                        result = job(db);
                    }
                } catch (...) {
                    error = std::current_exception();
                }
                worker->resumeOnOwnerThread(handle);
            });
        }
        R await_resume()
        {
            if (error)
                std::rethrow_exception(error);
            if constexpr (!std::is_void_v<R>)
                return std::move(*result);
        }
    };

    void post(std::function<void(SqliteConnection &)> job);
    void resumeOnOwnerThread(std::coroutine_handle<> handle);
    void loop();

    SqliteConnection m_connection; // used on the worker thread only
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void(SqliteConnection &)>> m_jobs;
    bool m_stopping = false;
    std::thread m_thread;
};
