#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <ostream>

// Readable QString values in test failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// Runs the event loop until `done` holds or `timeout` passes; returns whether it held.
bool waitUntil(const std::function<bool()> &done,
               std::chrono::milliseconds timeout = std::chrono::seconds(5));

// Runs a task to its end inside the event loop and returns its value (rethrows its failure).
template <typename T> T runTask(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

// Collects every debug, warning and critical message while it lives.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    QStringList lines() const;
    QString joined() const { return lines().join(QLatin1Char('\n')); }
};

// Counts the emissions of one signal.
class SignalCounter : public QObject
{
public:
    template <typename Sender, typename Signal> SignalCounter(Sender *sender, Signal signal)
    {
        connect(sender, signal, this, [this] { ++m_count; });
    }
    int count() const { return m_count; }
    void reset() { m_count = 0; }

private:
    int m_count = 0;
};
