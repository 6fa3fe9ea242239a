#include "core/state/start_detached.h"

#include "core/state/error_text.h"

#include <QDebug>
#include <exception>

namespace
{

QCoro::Task<> runDetached(QCoro::Task<> task, QString failurePrefix)
{
    try {
        co_await std::move(task);
    } catch (...) {
        qWarning().noquote() << failurePrefix + QStringLiteral(": ") +
                                    errorText(std::current_exception());
    }
}

} // namespace

void startDetached(QCoro::Task<> task, QString failurePrefix)
{
    // The coroutine runs on by itself; its handle is not needed.
    (void)runDetached(std::move(task), std::move(failurePrefix));
}
