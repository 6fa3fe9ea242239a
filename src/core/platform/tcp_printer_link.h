#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <stdexcept>

// A raw TCP send to a printer failed; what() is the reason as the socket gave it.
class PrinterLinkError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A raw TCP connection to a network printer.
class TcpPrinterLink
{
public:
    virtual ~TcpPrinterLink() = default;

    // Connects to `host`:`port`, writes `bytes`, flushes and closes; completes once the
    // connection is closed. Throws PrinterLinkError when any step fails.
    virtual QCoro::Task<> send(QString host, int port, QByteArray bytes) = 0;
};
