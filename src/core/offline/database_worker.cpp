#include "core/offline/database_worker.h"

#include "core/state/resume_later.h"

#include <QMetaObject>
#include <algorithm>
#include <utility>

DatabaseWorker::DatabaseWorker(QObject *parent) : QObject(parent)
{
    m_thread = std::thread([this] { loop(); });
}

DatabaseWorker::~DatabaseWorker()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
    m_connection.close();
    // The deliveries still queued are dropped with this object. Their callers end with an error,
    // resumed from the event loop once the owner has been destroyed, so their guards see it gone.
    for (Waiting *waiting : std::exchange(m_waiting, {})) {
        waiting->error = std::make_exception_ptr(DatabaseClosedError());
        resumeLater(waiting->handle);
    }
}

void DatabaseWorker::post(std::function<void(SqliteConnection &)> job)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void DatabaseWorker::deliverOnOwnerThread(Waiting *waiting)
{
    QMetaObject::invokeMethod(
        this, [this, waiting] { deliver(waiting); }, Qt::QueuedConnection);
}

void DatabaseWorker::deliver(Waiting *waiting)
{
    const auto it = std::find(m_waiting.begin(), m_waiting.end(), waiting);
    if (it == m_waiting.end())
        return;
    m_waiting.erase(it);
    waiting->handle.resume();
}

void DatabaseWorker::loop()
{
    for (;;) {
        std::function<void(SqliteConnection &)> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_jobs.empty())
                return; // stopping, and every queued job has run
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        job(m_connection);
    }
}
