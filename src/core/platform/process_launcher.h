#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QMap>
#include <QString>
#include <QStringList>
#include <stdexcept>

// What a program that ran to its end left behind.
struct ProcessResult {
    int exitCode = 0;
    bool crashed = false;
    QByteArray standardOutput;
    QByteArray standardError;
};

// A program could not be started; what() says which and why.
class ProcessError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Other programs, and the end of this one.
class ProcessLauncher
{
public:
    virtual ~ProcessLauncher() = default;

    // Runs `program` with `arguments` and waits for it to end, with its output captured and no
    // standard input. `environment` adds to (or replaces in) the inherited environment. Throws
    // ProcessError when the program cannot be started; how it ended is in the result.
    virtual QCoro::Task<ProcessResult> run(QString program, QStringList arguments,
                                           QMap<QString, QString> environment = {}) = 0;
    // Starts `program` on its own: it is not waited for and outlives this process. Throws
    // ProcessError when it cannot be started.
    virtual void startDetached(const QString &program, const QStringList &arguments) = 0;
    // Ends this program with `exitCode` once control returns to the event loop.
    virtual void exitProgram(int exitCode) = 0;
};
