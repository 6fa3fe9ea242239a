#pragma once

#include "core/platform/connectivity_monitor.h"

#include <QMetaObject>
#include <optional>

// A connectivity monitor driven by the test: report() and fail() reach listeners directly.
class FakeConnectivityMonitor : public ConnectivityMonitor
{
    Q_OBJECT
public:
    using ConnectivityMonitor::ConnectivityMonitor;

    // The first report made soon after listen(); none means no report until report().
    std::optional<QList<ConnectionKind>> initial;
    int listenCalls = 0;

    void listen() override
    {
        if (listenCalls++ > 0)
            return;
        if (initial)
            QMetaObject::invokeMethod(
                this, [this] { report(*initial); }, Qt::QueuedConnection);
    }

    // Reports a list, dropping a repeat of the last one as the real monitor does.
    void report(const QList<ConnectionKind> &kinds)
    {
        if (m_last && *m_last == kinds)
            return;
        m_last = kinds;
        Q_EMIT changed(kinds);
    }
    void fail(const QString &message) { Q_EMIT failed(message); }

private:
    std::optional<QList<ConnectionKind>> m_last;
};
