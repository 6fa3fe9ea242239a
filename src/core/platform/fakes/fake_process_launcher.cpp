/*
 * Records launch requests and answers them from the test's script.
 */
#include "core/platform/fakes/fake_process_launcher.h"

QCoro::Task<ProcessResult> FakeProcessLauncher::run(QString program, QStringList arguments,
                                                    QMap<QString, QString> environment)
{
    runs.append(Call{program, arguments, environment});
    // Thrown inside a coroutine, so the error reaches the caller when the task is awaited;
    // startDetached() throws directly.
    if (!onRun)
        throw std::logic_error("FakeProcessLauncher: unexpected run of " + program.toStdString());
    co_return onRun(runs.last());
}

void FakeProcessLauncher::startDetached(const QString &program, const QStringList &arguments)
{
    detachedStarts.append(Call{program, arguments, {}});
    if (refuseDetachedStart)
        throw ProcessError(refuseDetachedStart->toStdString());
}
