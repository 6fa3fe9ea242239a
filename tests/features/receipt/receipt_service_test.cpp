#include "core/platform/fakes/fake_clock.h"
#include "core/platform/fakes/fake_print_service.h"
#include "core/platform/fakes/fake_share_service.h"
#include "core/platform/fakes/fake_tcp_printer_link.h"
#include "core/platform/qt_tcp_printer_link.h"
#include "core/state/app_scope.h"
#include "dev_backoffice/printer_stand_in.h"
#include "features/receipt/models/esc_pos_builder.h"
#include "features/receipt/providers/receipt_service.h"
#include "pdf_tools.h"
#include "receipt_test_orders.h"
#include "support/test_support.h"

#include <QCoroTimer>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace receipt_test;
using namespace std::chrono_literals;

namespace
{

// Needs VIDIVO_SOURCE_DIR to point at the source tree. A file that cannot be opened gives an empty
// array, which then shows up as a mismatch with the printed bytes.
QByteArray golden(const char *name)
{
    QFile file(qEnvironmentVariable("VIDIVO_SOURCE_DIR") +
               QStringLiteral("/tests/features/receipt/golden/") + QLatin1String(name) +
               QStringLiteral(".bin"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Passes address and port on unchecked, so a test can also build settings that cannot work, such
// as port 70000.
ReceiptSettings settings(PrinterMode mode, QString ip = QString(), int port = 9100)
{
    return ReceiptSettings({.printerMode = mode,
                            .footerTagline = kTagline,
                            .thermalPrinterIp = std::move(ip),
                            .thermalPrinterPort = port});
}

// The second item has no name, so the credit note is also built with that optional left empty.
const QList<CreditNoteItem> kReturned{{QStringLiteral("Espresso"), 1, 3.5},
                                      {std::nullopt, 2, 1.25}};
// The golden credit note carries this date, so changing it means a new golden file.
const QDateTime kNoteTime(QDate(2026, 2, 1), QTime(18, 30, 0));

// The receipt service over a chosen printer link, with a fake print dialog and share.
class ReceiptServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The scope owns what it is given; the raw pointers kept here are for inspecting the fakes
        // and are valid only as long as the scope.
        clock = scope.provide<Clock>(std::make_unique<FakeClock>(kNoteTime));
        printDialog = scope.provide<PrintService>(std::make_unique<FakePrintService>());
        share = scope.provide<ShareService>(std::make_unique<FakeShareService>());
        // An empty handler lets the dialog succeed and only record the call; with no handler at
        // all it would throw.
        printDialog->onPrint = [](const FakePrintService::Call &) {};
    }

    // Call this or useFakeLink() before service(), so that the link is in place when the service
    // is fetched.
    void useRealLink(std::chrono::milliseconds stallLimit = QtTcpPrinterLink::kStallLimit)
    {
        scope.provide<TcpPrinterLink>(std::make_unique<QtTcpPrinterLink>(stallLimit));
    }
    FakeTcpPrinterLink *useFakeLink()
    {
        return scope.provide<TcpPrinterLink>(std::make_unique<FakeTcpPrinterLink>());
    }
    ReceiptService &service() { return scope.get<ReceiptService>(); }

    // Names in the order of the calls, so a comparison also checks how many dialogs opened and in
    // which sequence.
    QStringList jobNames() const
    {
        QStringList names;
        for (const auto &call : printDialog->calls)
            names.append(call.jobName);
        return names;
    }

    // Declared before the scope and therefore destroyed after it: the service and its link are
    // gone before the printer they talk to.
    devbo::PrinterStandIn printer;
    AppScope scope;
    FakeClock *clock = nullptr;
    FakePrintService *printDialog = nullptr;
    FakeShareService *share = nullptr;
};

} // namespace

TEST_F(ReceiptServiceTest, NetworkPrinterGetsTheEscPosBytesAndNoDialogOpens)
{
    useRealLink();
    printer.start();
    const ReceiptSettings network =
        settings(PrinterMode::thermalNetwork, QStringLiteral("127.0.0.1"), printer.port());

    runTask(service().printReceipt(kCashier, goldenSale(), network));
    // The print task ends once the bytes are sent, which can be before the printer has taken them
    // in as a job, so the count has to be waited for.
    ASSERT_TRUE(waitUntil([&] { return printer.jobCount() == 1; }));
    EXPECT_EQ(QByteArray::fromStdString(printer.jobs().at(0).bytes), golden("sale_full"));

    runTask(service().printCreditNote(
        order({line(QStringLiteral("Espresso"), 3.5, 2)}, QStringLiteral("Ann Lee")), kReturned,
        network, 6.6));
    ASSERT_TRUE(waitUntil([&] { return printer.jobCount() == 2; }));
    // The printer keeps the earlier job, so the credit note is the second entry.
    EXPECT_EQ(QByteArray::fromStdString(printer.jobs().at(1).bytes), golden("credit_note"))
        << "dated by the clock";
    EXPECT_TRUE(printDialog->calls.isEmpty());
}

TEST_F(ReceiptServiceTest, UnreachablePrinterFallsBackToTheDialogWithOneLogLine)
{
    useRealLink();
    printer.start();
    // Started first and then closed, so that printer.port() names a real port on which nothing
    // listens any more.
    printer.setMode(devbo::PrinterMode::Refuse); // the port is closed
    const Order sale = goldenSale();

    // The two rows fail at different points: the first is refused by the system, the second has a
    // port above 65535, the highest TCP allows. Both must end in the same dialog.
    struct Row {
        const char *name;
        ReceiptSettings settings;
        QString logLine;
    } rows[] = {
        {"nothing_listening",
         settings(PrinterMode::thermalNetwork, QStringLiteral("127.0.0.1"), printer.port()),
         QStringLiteral(
             "Failed direct TCP socket printing: Connection refused. Falling back to PDF layout.")},
        {"port_out_of_range",
         settings(PrinterMode::thermalNetwork, QStringLiteral("127.0.0.1"), 70000),
         QStringLiteral("Failed direct TCP socket printing: Invalid printer port 70000. Falling "
                        "back to PDF layout.")},
    };
    for (const Row &row : rows) {
        printDialog->calls.clear();
        // A fresh capture for each row; comparing the whole list proves that there is one line and
        // no other.
        LogCapture log;
        runTask(service().printReceipt(kCashier, sale, row.settings));
        EXPECT_EQ(log.lines(), QStringList{row.logLine}) << row.name;
        EXPECT_EQ(jobNames(), QStringList{QStringLiteral("Receipt_ORD-123456")}) << row.name;
    }

    printDialog->calls.clear();
    LogCapture log;
    // Reuses the refused port of the first row. The credit note has its own wording in the log and
    // its own job name.
    runTask(service().printCreditNote(sale, kReturned, rows[0].settings, 6.6));
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral(
                               "Failed direct TCP socket printing for credit note: Connection "
                               "refused. Falling back to PDF layout.")});
    EXPECT_EQ(jobNames(), QStringList{QStringLiteral("CreditNote_ORD-123456")});
    EXPECT_EQ(printer.jobCount(), 0u);

    // What the dialog is given is the PDF of the credit note.
    const PdfFile pdf(savePdf(*printDialog->calls.at(0).document, QStringLiteral("x")));
    EXPECT_TRUE(
        pdf.layoutLines().join('\n').contains(QStringLiteral("CREDIT NOTE / RETURN RECEIPT")));
}

// The printer accepts the connection and reads nothing. The receipt fits the connection's
// buffers, so the send completes and the printer prints it once it reads again; the register's
// event loop runs all along.
TEST_F(ReceiptServiceTest, StalledPrinterDoesNotHoldTheEventLoop)
{
    useRealLink();
    printer.start();
    printer.setMode(devbo::PrinterMode::Stall);
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    // Ticks come only while the event loop runs, so a blocking send or wait would show as missing
    // ticks.
    ticker.start(5);

    runTask(service().printReceipt(
        kCashier, goldenSale(),
        settings(PrinterMode::thermalNetwork, QStringLiteral("127.0.0.1"), printer.port())));
    EXPECT_TRUE(printDialog->calls.isEmpty()) << "the bytes went out: no fallback";
    QTest::qWait(200);
    // 200 ms at one tick per 5 ms allows about 40; asking for more than 5 leaves room for a slow
    // machine.
    EXPECT_GT(ticks, 5);
    EXPECT_EQ(printer.jobCount(), 0u);

    // Nothing is sent again here: the job that now appears is made of the bytes that were waiting
    // in the connection.
    printer.setMode(devbo::PrinterMode::Normal);
    ASSERT_TRUE(waitUntil([&] { return printer.jobCount() == 1; }));
    EXPECT_EQ(QByteArray::fromStdString(printer.jobs().at(0).bytes), golden("sale_full"));
}

TEST_F(ReceiptServiceTest, ModesWithoutANetworkPrinterOpenTheDialog)
{
    FakeTcpPrinterLink *link = useFakeLink(); // any send fails the test loudly
    struct Row {
        const char *name;
        ReceiptSettings settings;
    } rows[] = {
        {"pdf_preview", settings(PrinterMode::pdfPreview, QStringLiteral("127.0.0.1"))},
        {"thermal_usb", settings(PrinterMode::thermalUsb, QStringLiteral("127.0.0.1"))},
        {"network_without_ip", settings(PrinterMode::thermalNetwork)},
    };
    for (const Row &row : rows) {
        printDialog->calls.clear();
        LogCapture log;
        runTask(service().printReceipt(kCashier, goldenSale(), row.settings));
        runTask(service().printCreditNote(goldenSale(), kReturned, row.settings, 6.6));
        EXPECT_EQ(jobNames(), (QStringList{QStringLiteral("Receipt_ORD-123456"),
                                           QStringLiteral("CreditNote_ORD-123456")}))
            << row.name;
        // Opening the dialog is the regular route here and not a fallback, so nothing may be
        // logged.
        EXPECT_TRUE(log.lines().isEmpty()) << row.name;
        EXPECT_TRUE(link->calls.isEmpty()) << row.name;
    }
    // thermalUsb gives the very document pdfPreview gives.
    printDialog->calls.clear();
    runTask(service().printReceipt(kCashier, goldenSale(), rows[0].settings));
    runTask(service().printReceipt(kCashier, goldenSale(), rows[1].settings));
    const PdfFile a(savePdf(*printDialog->calls.at(0).document, QStringLiteral("x")));
    const PdfFile b(savePdf(*printDialog->calls.at(1).document, QStringLiteral("x")));
    // Text and page size are compared instead of raw bytes, since PDF files can differ in details
    // such as their creation time.
    EXPECT_EQ(a.layoutLines(), b.layoutLines());
    EXPECT_EQ(a.info(QStringLiteral("Page size")), b.info(QStringLiteral("Page size")));
}

TEST_F(ReceiptServiceTest, NoneModePrintsNothingButSharingWorks)
{
    FakeTcpPrinterLink *link = useFakeLink();
    printDialog->onPrint = nullptr; // a dialog would throw
    // The address is filled in, so an empty link log shows that the mode alone stops the printing.
    const ReceiptSettings none = settings(PrinterMode::none, QStringLiteral("127.0.0.1"));
    runTask(service().printReceipt(kCashier, goldenSale(), none));
    runTask(service().printCreditNote(goldenSale(), kReturned, none, 6.6));
    EXPECT_TRUE(link->calls.isEmpty());
    EXPECT_TRUE(printDialog->calls.isEmpty());

    // The share fake gets an empty handler, so that the call is recorded and succeeds.
    share->onShare = [](const FakeShareService::Call &) {};
    runTask(service().shareReceipt(kCashier, goldenSale(), none));
    ASSERT_EQ(share->calls.size(), 1);
    EXPECT_EQ(share->calls.at(0).fileName, QStringLiteral("Receipt_ORD-123456.pdf"));
    EXPECT_TRUE(share->calls.at(0).bytes.startsWith("%PDF-"));
    const PdfFile shared(share->calls.at(0).bytes);
    EXPECT_TRUE(shared.layoutLines().join('\n').contains(QStringLiteral("Cashier: Maria Lopez")));
    EXPECT_TRUE(link->calls.isEmpty()) << "sharing never prints";
}

TEST_F(ReceiptServiceTest, DialogAndShareFailuresReachTheCaller)
{
    useFakeLink();
    // Unlike a failed network send, which is logged and replaced by the dialog, an error of the
    // dialog itself has no further fallback and must come out of the task.
    printDialog->onPrint = [](const FakePrintService::Call &) {
        throw std::runtime_error("no printer installed");
    };
    EXPECT_THROW(
        runTask(service().printReceipt(kCashier, goldenSale(), settings(PrinterMode::pdfPreview))),
        std::runtime_error);
    share->onShare = [](const FakeShareService::Call &) { throw std::runtime_error("disk full"); };
    EXPECT_THROW(
        runTask(service().shareReceipt(kCashier, goldenSale(), settings(PrinterMode::pdfPreview))),
        std::runtime_error);
}

TEST_F(ReceiptServiceTest, ATcpFailureOfAnyKindFallsBack)
{
    FakeTcpPrinterLink *link = useFakeLink();
    link->onSend = [](const FakeTcpPrinterLink::Call &) {
        throw PrinterLinkError("The remote host closed the connection");
    };
    LogCapture log;
    // Port 9101 differs from the helper's default 9100, so the check below proves that the port is
    // taken from the settings. The host name must reach the link as written.
    runTask(service().printReceipt(
        kCashier, goldenSale(),
        settings(PrinterMode::thermalNetwork, QStringLiteral("printer.local"), 9101)));
    // One call means that the failed send is not tried again before the fallback.
    ASSERT_EQ(link->calls.size(), 1);
    EXPECT_EQ(link->calls.at(0).host, QStringLiteral("printer.local"));
    EXPECT_EQ(link->calls.at(0).port, 9101);
    // The text of the exception is placed unchanged between the fixed start and end of the log
    // line.
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral(
                               "Failed direct TCP socket printing: The remote host closed the "
                               "connection. Falling back to PDF layout.")});
    EXPECT_EQ(jobNames(), QStringList{QStringLiteral("Receipt_ORD-123456")});
}
