#pragma once

#include <QCoroTask>
#include <QString>

// Runs `task` without anyone waiting for it (it has already started); a failure becomes one
// log line, "<failurePrefix>: <error text>". The task itself must guard every object it touches
// after a wait (a QPointer), since nothing keeps them alive.
void startDetached(QCoro::Task<> task, QString failurePrefix);

// The same for a flow that yields a result only its own awaiting callers read.
template <typename T> void startDetached(QCoro::Task<T> task, QString failurePrefix)
{
    auto discard = [](QCoro::Task<T> running) -> QCoro::Task<> { co_await std::move(running); };
    startDetached(discard(std::move(task)), std::move(failurePrefix));
}
