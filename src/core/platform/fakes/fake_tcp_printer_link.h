#pragma once

#include "core/platform/tcp_printer_link.h"

#include <QList>
#include <functional>

// Records every send. A send is expected only when the test set `onSend` (it may throw
// PrinterLinkError to act as a failing printer); any other throws std::logic_error.
class FakeTcpPrinterLink : public TcpPrinterLink
{
public:
    struct Call {
        QString host;
        int port = 0;
        QByteArray bytes;
    };

    QCoro::Task<> send(QString host, int port, QByteArray bytes) override;

    std::function<void(const Call &)> onSend;
    QList<Call> calls;
};
