#pragma once

#include "core/platform/tcp_printer_link.h"

#include <QObject>
#include <chrono>

// TcpPrinterLink on QTcpSocket, fully asynchronous: a printer that accepts and never reads
// holds only its own send, never the event loop. Connecting has no limit of its own (the
// operating system's attempt decides); once connected, a printer that takes no byte for
// `stallLimit` fails the send.
class QtTcpPrinterLink : public TcpPrinterLink
{
public:
    static constexpr std::chrono::milliseconds kStallLimit{10000};

    explicit QtTcpPrinterLink(std::chrono::milliseconds stallLimit = kStallLimit);
    // Ends every send still running with PrinterLinkError (from the event loop).
    ~QtTcpPrinterLink() override;

    QCoro::Task<> send(QString host, int port, QByteArray bytes) override;

private:
    std::chrono::milliseconds m_stallLimit;
    // Parent of the running sends: they end with it.
    QObject m_sends;
};
