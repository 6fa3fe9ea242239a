#pragma once

#include "core/platform/process_launcher.h"

#include <QList>
#include <functional>
#include <optional>

// Records every program run or started; answers runs only as a test scripted them (any other
// run fails), starts nothing and ends nothing.
class FakeProcessLauncher : public ProcessLauncher
{
public:
    struct Call {
        QString program;
        QStringList arguments;
        QMap<QString, QString> environment;
    };

    QCoro::Task<ProcessResult> run(QString program, QStringList arguments,
                                   QMap<QString, QString> environment) override;
    void startDetached(const QString &program, const QStringList &arguments) override;
    void exitProgram(int exitCode) override { exitRequests.append(exitCode); }

    // The answer to each run; unset: a run throws std::logic_error naming the program.
    std::function<ProcessResult(const Call &)> onRun;
    // Set: startDetached() throws ProcessError with this text (after recording the call).
    std::optional<QString> refuseDetachedStart;

    QList<Call> runs;
    QList<Call> detachedStarts;
    QList<int> exitRequests;
};
