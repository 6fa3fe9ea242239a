#pragma once

#include <QList>
#include <QObject>

namespace ConnectionKinds
{
Q_NAMESPACE
// A kind of network link reported by the operating system.
enum Kind { None, Wifi, Ethernet, Mobile, Vpn, Bluetooth, Satellite, Other };
Q_ENUM_NS(Kind)
} // namespace ConnectionKinds
using ConnectionKind = ConnectionKinds::Kind;

// Reports the current list of connection kinds, and a new list whenever it changes.
class ConnectivityMonitor : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts watching (once); the current list is reported soon after, then every change.
    // Equal consecutive lists are reported once.
    virtual void listen() = 0;

Q_SIGNALS:
    void changed(const QList<ConnectionKind> &kinds);
    void failed(const QString &message);
};
