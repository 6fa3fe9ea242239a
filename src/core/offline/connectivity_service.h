#pragma once

#include "core/platform/connectivity_monitor.h"

#include <QList>
#include <QObject>

class AppScope;

// Turns the connectivity monitor's reports into online flags: online means some network link
// exists, not that the back office answers.
class ConnectivityService : public QObject
{
    Q_OBJECT
public:
    explicit ConnectivityService(AppScope &scope);

    // True when the list holds a kind other than none.
    static bool isOnline(const QList<ConnectionKind> &kinds);

    // Starts the monitor (once); connectivityChanged follows for its first report and for every
    // change after it.
    void listen();

Q_SIGNALS:
    void connectivityChanged(bool online);
    void connectivityFailed(const QString &message);

private:
    ConnectivityMonitor &m_monitor;
    bool m_listening = false;
};
