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
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <vector>

// The database thread stopped (its owner is being destroyed) before the result of a job arrived.
class DatabaseClosedError : public std::runtime_error
{
public:
    DatabaseClosedError() : std::runtime_error("The offline database is closed.") {}
};

// The thread that owns the offline database connection. Jobs run there one at a time, in the
// order they were given, and are awaited on the caller's event loop, so a long write never
// blocks a frame. Queued jobs still run when the worker is destroyed; a caller still waiting for
// a result then ends with DatabaseClosedError, never waits for ever.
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
        JobAwaiter<R> awaiter(this, std::move(job));
        if constexpr (std::is_void_v<R>)
            co_await awaiter;
        else
            co_return co_await awaiter;
    }

private:
    // A caller suspended until its job's outcome is delivered (owner thread only).
    struct Waiting {
        std::coroutine_handle<> handle;
        std::exception_ptr error;
    };

    template <typename R> struct JobAwaiter : Waiting {
        using Stored = std::conditional_t<std::is_void_v<R>, bool, R>;
        JobAwaiter(DatabaseWorker *w, std::function<R(SqliteConnection &)> j)
            : worker(w), job(std::move(j))
        {
        }
        DatabaseWorker *worker;
        std::function<R(SqliteConnection &)> job;
        std::optional<Stored> result;

        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiter)
        {
            handle = waiter;
            worker->m_waiting.push_back(this);
            worker->post([this](SqliteConnection &db) {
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
                worker->deliverOnOwnerThread(this);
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
    void deliverOnOwnerThread(Waiting *waiting);
    void deliver(Waiting *waiting);
    void loop();

    SqliteConnection m_connection; // used on the worker thread only
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void(SqliteConnection &)>> m_jobs;
    bool m_stopping = false;
    std::vector<Waiting *> m_waiting; // owner thread only, in the order the jobs were given
    std::thread m_thread;
};
