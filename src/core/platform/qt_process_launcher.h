/*
 * Keeps no state, so several runs can overlap; unlike the base class, its run() has no default for
 * `environment`.
 */
#pragma once

#include "core/platform/process_launcher.h"

// ProcessLauncher on QProcess and QCoreApplication::exit.
class QtProcessLauncher : public ProcessLauncher
{
public:
    QCoro::Task<ProcessResult> run(QString program, QStringList arguments,
                                   QMap<QString, QString> environment) override;
    void startDetached(const QString &program, const QStringList &arguments) override;
    void exitProgram(int exitCode) override;
};
