#include "core/offline/database_worker.h"

#include <QMetaObject>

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
}

void DatabaseWorker::post(std::function<void(SqliteConnection &)> job)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void DatabaseWorker::resumeOnOwnerThread(std::coroutine_handle<> handle)
{
    // Dropped with the worker: a coroutine still waiting then is never resumed.
    QMetaObject::invokeMethod(
        this, [handle] { handle.resume(); }, Qt::QueuedConnection);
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
