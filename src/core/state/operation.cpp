/*
 * Runs coroutines and tracks their combined status. Overlapping runs are counted, and the one that
 * ends last decides between Done and Failed; a task without a result is wrapped into one that
 * yields true, so both overloads share one path.
 */
#include "core/state/operation.h"

#include "core/state/error_text.h"

#include <QDebug>
#include <QPointer>
#include <exception>
#include <optional>

namespace
{

QCoro::Task<bool> succeeded(QCoro::Task<> task)
{
    co_await std::move(task);
    co_return true;
}

} // namespace

Operation::Operation(QString failurePrefix, QObject *parent)
    : QObject(parent), m_failurePrefix(std::move(failurePrefix))
{
}

void Operation::set(Status status, QString message)
{
    if (status == m_status && message == m_message)
        return;
    m_status = status;
    m_message = std::move(message);
    Q_EMIT changed();
}

QCoro::Task<bool> Operation::run(QCoro::Task<bool> task, std::function<QString()> failureText)
{
    QPointer<Operation> self(this);
    const QString failurePrefix = m_failurePrefix; // the operation may be gone after the wait
    ++m_running;
    set(Status::Working, {});
    bool ok = false;
    std::optional<QString> thrown;
    try {
        ok = co_await std::move(task);
    } catch (...) {
        thrown = errorText(std::current_exception());
        qWarning().noquote() << failurePrefix + QStringLiteral(": ") + *thrown;
    }
    // The operation can be destroyed during the wait, so members are reached only through this
    // pointer from here on.
    if (!self)
        co_return ok;
    // With two runs overlapping, the first to end lowers the count from 2 to 1 and leaves the
    // status at Working; the second reaches 0 and publishes its outcome.
    if (--self->m_running > 0)
        co_return ok;
    if (ok)
        self->set(Status::Done, {});
    else
        self->set(Status::Failed, thrown ? *thrown : failureText ? failureText() : QString());
    co_return ok;
}

QCoro::Task<bool> Operation::run(QCoro::Task<> task)
{
    return run(succeeded(std::move(task)));
}
