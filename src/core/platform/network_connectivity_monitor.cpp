/*
 * Turns the machine's network state into a list of connection kinds and emits `changed` when that
 * list differs from the last one. listen() picks the source once: QNetworkInformation's signals
 * when a backend loads, otherwise a three-second poll of the interfaces. Both paths end in
 * report(), which drops repeats. The information path also reads the interfaces when the backend
 * cannot give an answer.
 */
#include "core/platform/network_connectivity_monitor.h"

#include <QNetworkInformation>
#include <QNetworkInterface>

NetworkConnectivityMonitor::NetworkConnectivityMonitor(QObject *parent)
    : ConnectivityMonitor(parent)
{
    m_poll.setInterval(3000);
    connect(&m_poll, &QTimer::timeout, this, [this] { report(kindsFromInterfaces()); });
}

void NetworkConnectivityMonitor::listen()
{
    // A second call would connect the signals twice.
    if (m_listening)
        return;
    m_listening = true;

    m_useInformation =
        QNetworkInformation::loadDefaultBackend() ||
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    if (auto *info = QNetworkInformation::instance(); m_useInformation && info) {
        const auto update = [this] { report(kindsFromInformation()); };
        connect(info, &QNetworkInformation::reachabilityChanged, this, update);
        connect(info, &QNetworkInformation::transportMediumChanged, this, update);
        // The first report is queued, so `changed` is not emitted before listen() has returned.
        QMetaObject::invokeMethod(this, update, Qt::QueuedConnection);
    } else {
        m_useInformation = false;
        m_poll.start();
        QMetaObject::invokeMethod(
            this, [this] { report(kindsFromInterfaces()); }, Qt::QueuedConnection);
    }
}

void NetworkConnectivityMonitor::report(const QList<ConnectionKind> &kinds)
{
    // `m_last` is empty until the first report, so that one is emitted even when it is {None}. The
    // comparison depends on order: {Ethernet, Wifi} after {Wifi, Ethernet} counts as a change.
    if (m_last && *m_last == kinds)
        return;
    m_last = kinds;
    Q_EMIT changed(kinds);
}

QList<ConnectionKind> NetworkConnectivityMonitor::kindsFromInformation() const
{
    const auto *info = QNetworkInformation::instance();
    if (!info)
        return kindsFromInterfaces();
    switch (info->reachability()) {
    case QNetworkInformation::Reachability::Disconnected:
        return {ConnectionKind::None};
    case QNetworkInformation::Reachability::Unknown:
        // The backend cannot tell; the interfaces can.
        return kindsFromInterfaces();
    default:
        break;
    }
    // Without this feature the medium reads as unknown, which would come out as Other below.
    if (!info->supports(QNetworkInformation::Feature::TransportMedium))
        return kindsFromInterfaces();
    switch (info->transportMedium()) {
    case QNetworkInformation::TransportMedium::Ethernet:
        return {ConnectionKind::Ethernet};
    case QNetworkInformation::TransportMedium::WiFi:
        return {ConnectionKind::Wifi};
    case QNetworkInformation::TransportMedium::Cellular:
        return {ConnectionKind::Mobile};
    case QNetworkInformation::TransportMedium::Bluetooth:
        return {ConnectionKind::Bluetooth};
    default:
        return {ConnectionKind::Other};
    }
}

QList<ConnectionKind> NetworkConnectivityMonitor::kindsFromInterfaces()
{
    QList<ConnectionKind> kinds;
    // Two active Ethernet adapters give a single Ethernet entry.
    const auto add = [&kinds](ConnectionKind kind) {
        if (!kinds.contains(kind))
            kinds.append(kind);
    };
    for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces()) {
        const auto flags = iface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) ||
            !flags.testFlag(QNetworkInterface::IsRunning) ||
            flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        // An interface with nothing but loopback or link-local addresses, such as one that got no
        // DHCP lease, is left out; one other address is enough to count it.
        bool routable = false;
        for (const QNetworkAddressEntry &entry : iface.addressEntries()) {
            const QHostAddress ip = entry.ip();
            if (!ip.isLoopback() && !ip.isLinkLocal())
                routable = true;
        }
        if (!routable)
            continue;
        switch (iface.type()) {
        case QNetworkInterface::Ethernet:
            add(ConnectionKind::Ethernet);
            break;
        case QNetworkInterface::Wifi: // also Ieee80211
            add(ConnectionKind::Wifi);
            break;
        case QNetworkInterface::Ppp:
        case QNetworkInterface::Virtual:
            add(ConnectionKind::Vpn);
            break;
        default:
            add(ConnectionKind::Other);
            break;
        }
    }
    // The result is never empty, and None never stands beside another kind.
    if (kinds.isEmpty())
        kinds.append(ConnectionKind::None);
    return kinds;
}
