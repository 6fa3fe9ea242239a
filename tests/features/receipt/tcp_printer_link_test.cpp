#include "core/platform/qt_tcp_printer_link.h"
#include "dev_backoffice/printer_stand_in.h"
#include "support/test_support.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using namespace std::chrono_literals;

namespace
{

// Host and bytes are taken by value because a coroutine copies its parameters into its frame, so
// the caller's temporaries may end while the send is suspended.
QCoro::Task<QString> sendCatching(QtTcpPrinterLink *link, QString host, int port, QByteArray bytes)
{
    try {
        auto sending = link->send(std::move(host), port, std::move(bytes));
        co_await std::move(sending);
    } catch (const PrinterLinkError &e) {
        co_return QString::fromUtf8(e.what());
    }
    co_return QString();
}

} // namespace

TEST(TcpPrinterLink, BytesArriveWholeAsOneJob)
{
    devbo::PrinterStandIn printer;
    printer.start();
    QtTcpPrinterLink link;
    QByteArray bytes;
    // Every byte value occurs, zero included, so a link that stopped at a NUL or translated text
    // would fail the comparison.
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    bytes = bytes.repeated(512); // 128 KiB: more than one write
    EXPECT_EQ(runTask(sendCatching(&link, QStringLiteral("127.0.0.1"), printer.port(), bytes)),
              QString());
    ASSERT_TRUE(waitUntil([&] { return printer.jobCount() == 1; }));
    EXPECT_EQ(QByteArray::fromStdString(printer.jobs().at(0).bytes), bytes);
}

// A printer that accepts and never reads, given more than the connection can buffer: the send
// ends after the stall limit with the event loop running all along, and the connection goes.
TEST(TcpPrinterLink, PrinterThatTakesNothingFailsAfterTheStallLimit)
{
    devbo::PrinterStandIn printer;
    printer.start();
    printer.setMode(devbo::PrinterMode::Stall);
    QtTcpPrinterLink link(300ms);
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10);
    QElapsedTimer elapsed;
    elapsed.start();
    const QString failure = runTask(sendCatching(&link, QStringLiteral("127.0.0.1"), printer.port(),
                                                 QByteArray(64 * 1024 * 1024, 'x')));
    EXPECT_EQ(failure, QStringLiteral("The printer took no data for 0.3 seconds"));
    EXPECT_GE(elapsed.elapsed(), 300);
    // A 10 ms timer can fire about 30 times in 300 ms; a blocked event loop would leave the count
    // near zero.
    EXPECT_GT(ticks, 10) << "the event loop ran while the printer held the send";
}

TEST(TcpPrinterLink, RefusedUnknownAndInvalidTargets)
{
    devbo::PrinterStandIn printer;
    printer.start();
    printer.setMode(devbo::PrinterMode::Refuse);
    QtTcpPrinterLink link;
    struct Row {
        const char *name;
        QString host;
        int port;
        // Empty means that some error text is required but its wording is not checked, as for the
        // host name that cannot be resolved.
        QString failure;
    } rows[] = {
        {"refused", QStringLiteral("127.0.0.1"), printer.port(),
         QStringLiteral("Connection refused")},
        {"port_zero", QStringLiteral("127.0.0.1"), 0, QStringLiteral("Invalid printer port 0")},
        {"port_too_big", QStringLiteral("127.0.0.1"), 65536,
         QStringLiteral("Invalid printer port 65536")},
        {"blank_host", QStringLiteral("  "), 9100, QStringLiteral("No printer address")},
        {"unknown_host", QStringLiteral("printer.invalid"), 9100, QString()},
    };
    for (const Row &row : rows) {
        const QString failure = runTask(sendCatching(&link, row.host, row.port, "x"));
        if (row.failure.isEmpty())
            EXPECT_FALSE(failure.isEmpty()) << row.name;
        else
            EXPECT_EQ(failure, row.failure) << row.name;
    }
}

// A send still running when the link goes (the program ends) ends with an error instead of
// waiting for ever.
TEST(TcpPrinterLink, SendEndsWhenTheLinkGoes)
{
    devbo::PrinterStandIn printer;
    printer.start();
    printer.setMode(devbo::PrinterMode::Stall);
    // The stall limit is far longer than the 2 s wait below, so the stall cannot be what ends this
    // send.
    auto link = std::make_unique<QtTcpPrinterLink>(60s);
    // Stays unset while the send runs; an empty string would mean it finished without an error.
    std::optional<QString> failure;
    // The lambda captures nothing: its closure is gone after this statement, while parameters live
    // on in the coroutine's frame.
    auto running = [](QtTcpPrinterLink *l, int port, std::optional<QString> *out) -> QCoro::Task<> {
        *out = co_await sendCatching(l, QStringLiteral("127.0.0.1"), port,
                                     QByteArray(64 * 1024 * 1024, 'x'));
    }(link.get(), printer.port(), &failure);
    // Runs the event loop so the send gets under way before the link is destroyed.
    QTest::qWait(100);
    EXPECT_FALSE(failure.has_value());
    link.reset();
    EXPECT_TRUE(waitUntil([&] { return failure.has_value(); }, 2s));
    EXPECT_EQ(failure.value_or(QString()), QStringLiteral("The printer connection was closed"));
}
