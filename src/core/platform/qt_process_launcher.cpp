/*
 * Runs other programs through QProcess. run() suspends its coroutine until the process has ended,
 * then gathers exit state and output. A crash or non-zero exit code is data in the result; a
 * failed start throws.
 */
#include "core/platform/qt_process_launcher.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QProcess>
#include <QProcessEnvironment>
#include <memory>

QCoro::Task<ProcessResult> QtProcessLauncher::run(QString program, QStringList arguments,
                                                  QMap<QString, QString> environment)
{
    // Deleted later: the coroutine resumes inside the process's own signal.
    std::unique_ptr<QProcess, void (*)(QProcess *)> process(new QProcess,
                                                            [](QProcess *p) { p->deleteLater(); });
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // insert() overwrites: passing LANG=C replaces an inherited LANG and leaves the other
    // variables alone.
    for (auto it = environment.cbegin(); it != environment.cend(); ++it)
        env.insert(it.key(), it.value());
    process->setProcessEnvironment(env);
    // The null device gives an immediate end of input, so a program that reads its standard input
    // does not hang.
    process->setStandardInputFile(QProcess::nullDevice());
    process->start(program, arguments, QIODevice::ReadOnly);
    // Both a failed start and the end leave the state NotRunning, after the output was read.
    while (process->state() != QProcess::NotRunning)
        co_await qCoro(process.get(), &QProcess::stateChanged);
    // A crash sets error() as well, so only FailedToStart is tested here.
    if (process->error() == QProcess::FailedToStart)
        throw ProcessError(QStringLiteral("%1 could not be started: %2")
                               .arg(program, process->errorString())
                               .toStdString());

    ProcessResult result;
    result.crashed = process->exitStatus() == QProcess::CrashExit;
    // Not meaningful when `crashed` is true.
    result.exitCode = process->exitCode();
    result.standardOutput = process->readAllStandardOutput();
    result.standardError = process->readAllStandardError();
    co_return result;
}

void QtProcessLauncher::startDetached(const QString &program, const QStringList &arguments)
{
    if (!QProcess::startDetached(program, arguments))
        throw ProcessError(QStringLiteral("%1 could not be started.").arg(program).toStdString());
}

void QtProcessLauncher::exitProgram(int exitCode)
{
    // Has no effect unless the event loop is already running.
    QCoreApplication::exit(exitCode);
}
