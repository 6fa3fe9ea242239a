#pragma once

#include <QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <functional>

// One operation a screen runs and hears the result of (sign-in, saving a PIN, a policy change):
// idle, working, then done or failed with a message. The controller owns one per flow, starts
// it with `run()` on the notifier's coroutine and awaits it behind a QPointer; QML reads
// `status`, `working` and `message`, which change together with one `changed` signal.
class Operation : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("An operation belongs to a screen controller.")
    Q_PROPERTY(Status status READ status NOTIFY changed)
    Q_PROPERTY(bool working READ working NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
public:
    enum class Status { Idle, Working, Done, Failed };
    Q_ENUM(Status)

    // `failurePrefix` heads the log line of a task that throws ("Failed to set the PIN").
    Operation(QString failurePrefix, QObject *parent);

    [[nodiscard]] Status status() const { return m_status; }
    [[nodiscard]] bool working() const { return m_status == Status::Working; }
    // Why the last run failed (empty otherwise).
    [[nodiscard]] const QString &message() const { return m_message; }

    // Runs `task`: working at once; when the last running run ends, done (true) or failed (false:
    // `failureText()`, or empty without one; a throw: its error text, also logged). A run that
    // ends while a later one still works changes nothing. Yields this run's own result; safe
    // when the operation is destroyed meanwhile (then nothing is written).
    [[nodiscard]] QCoro::Task<bool> run(QCoro::Task<bool> task,
                                        std::function<QString()> failureText = {});
    // The same for a task without a result: done when it returns.
    [[nodiscard]] QCoro::Task<bool> run(QCoro::Task<> task);

Q_SIGNALS:
    void changed();

private:
    void set(Status status, QString message);

    QString m_failurePrefix;
    Status m_status = Status::Idle;
    QString m_message;
    int m_running = 0;
};
