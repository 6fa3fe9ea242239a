#pragma once

#include "core/platform/connectivity_monitor.h"

#include <QTimer>
#include <optional>

// ConnectivityMonitor on QNetworkInformation: the default backend, else any backend with
// reachability, else polling QNetworkInterface.
class NetworkConnectivityMonitor : public ConnectivityMonitor
{
    Q_OBJECT
public:
    explicit NetworkConnectivityMonitor(QObject *parent = nullptr);

    void listen() override;

    // Kinds derived from the machine's interfaces (the last fallback).
    static QList<ConnectionKind> kindsFromInterfaces();

private:
    void report(const QList<ConnectionKind> &kinds);
    QList<ConnectionKind> kindsFromInformation() const;

    bool m_listening = false;
    bool m_useInformation = false;
    QTimer m_poll;
    std::optional<QList<ConnectionKind>> m_last;
};
