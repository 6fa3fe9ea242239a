#include "core/platform/qt_tcp_printer_link.h"

#include "core/state/signal_or_gone.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace
{

// One send: its socket and the stall timer; `woke` fires on anything that may move it on.
class TcpSend : public QObject
{
    Q_OBJECT
public:
    TcpSend(std::chrono::milliseconds stallLimit, QObject *parent)
        : QObject(parent), socket(new QTcpSocket(this)), stall(new QTimer(this))
    {
        stall->setSingleShot(true);
        stall->setInterval(stallLimit);
        connect(socket, &QAbstractSocket::stateChanged, this, &TcpSend::woke);
        connect(socket, &QAbstractSocket::errorOccurred, this, &TcpSend::woke);
        connect(socket, &QIODevice::bytesWritten, this, [this](qint64 count) {
            taken += count;
            if (stall->isActive())
                stall->start(); // progress: the limit counts from the last byte taken
            Q_EMIT woke();
        });
        connect(stall, &QTimer::timeout, this, [this] {
            stalled = true;
            Q_EMIT woke();
        });
    }

    QTcpSocket *socket;
    QTimer *stall;
    bool stalled = false;
    qint64 taken = 0; // bytes the operating system accepted for the printer

Q_SIGNALS:
    void woke();
};

// Waits for the next wake-up of `send`; false when the send was ended (the link is gone).
QCoro::Task<bool> nextEvent(QPointer<TcpSend> send)
{
    SignalOrGone wake(send.data(), &TcpSend::woke);
    co_await wake;
    co_return !send.isNull();
}

[[noreturn]] void fail(const QString &reason)
{
    throw PrinterLinkError(reason.toStdString());
}

QString socketError(const QTcpSocket &socket)
{
    return socket.errorString();
}

} // namespace

QtTcpPrinterLink::QtTcpPrinterLink(std::chrono::milliseconds stallLimit) : m_stallLimit(stallLimit)
{
}

QtTcpPrinterLink::~QtTcpPrinterLink()
{
    // Children go with m_sends; each waiting send wakes as "gone" from the event loop.
    for (QObject *child : m_sends.children()) {
        if (auto *send = qobject_cast<TcpSend *>(child))
            send->socket->abort();
    }
}

QCoro::Task<> QtTcpPrinterLink::send(QString host, int port, QByteArray bytes)
{
    if (port < 1 || port > 65535)
        fail(QStringLiteral("Invalid printer port %1").arg(port));
    if (host.trimmed().isEmpty())
        fail(QStringLiteral("No printer address"));

    QPointer<TcpSend> send(new TcpSend(m_stallLimit, &m_sends));
    const QString gone = QStringLiteral("The printer connection was closed");
    // Whatever happens below, the send's objects go with the coroutine.
    struct Cleanup {
        QPointer<TcpSend> send;
        ~Cleanup()
        {
            if (send)
                send->deleteLater();
        }
    } cleanup{send};

    send->socket->connectToHost(host, quint16(port));
    while (send->socket->state() != QAbstractSocket::ConnectedState) {
        if (send->socket->state() == QAbstractSocket::UnconnectedState)
            fail(socketError(*send->socket));
        if (!co_await nextEvent(send))
            fail(gone);
    }

    if (send->socket->write(bytes) != bytes.size())
        fail(socketError(*send->socket));
    send->socket->flush();
    send->stall->start();
    while (send->socket->bytesToWrite() > 0) {
        if (send->socket->state() != QAbstractSocket::ConnectedState)
            fail(socketError(*send->socket));
        if (send->stalled)
            fail(QStringLiteral("The printer took no data for %1 seconds")
                     .arg(send->stall->interval() / 1000.0));
        if (!co_await nextEvent(send))
            fail(gone);
    }
    // A printer that drops the line mid-job ends the connection, and Qt discards what it had not
    // yet handed over: the write buffer is empty, but the job was cut.
    if (send->taken < bytes.size()) {
        const QString reason = send->socket->error() != QAbstractSocket::UnknownSocketError
                                   ? socketError(*send->socket)
                                   : gone;
        fail(reason);
    }

    send->socket->disconnectFromHost();
    while (send->socket->state() != QAbstractSocket::UnconnectedState) {
        if (send->stalled)
            fail(QStringLiteral("The printer connection did not close"));
        if (!co_await nextEvent(send))
            fail(gone);
    }
    if (send->socket->error() != QAbstractSocket::UnknownSocketError &&
        send->socket->error() != QAbstractSocket::RemoteHostClosedError)
        fail(socketError(*send->socket));
}

#include "qt_tcp_printer_link.moc"
