/*
 * Logs the send before checking whether it was expected, so a refused send still shows up in
 * `calls`.
 */
#include "core/platform/fakes/fake_tcp_printer_link.h"

#include <stdexcept>

QCoro::Task<> FakeTcpPrinterLink::send(QString host, int port, QByteArray bytes)
{
    calls.append(Call{std::move(host), port, std::move(bytes)});
    if (!onSend)
        throw std::logic_error("FakeTcpPrinterLink: unexpected send to " +
                               calls.last().host.toStdString());
    onSend(calls.last());
    co_return;
}
