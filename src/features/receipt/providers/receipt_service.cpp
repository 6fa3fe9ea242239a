/*
 * Delivers each sale receipt or credit note from its by-value arguments, using the app scope only
 * to reach other services. Both print routines take the same path: stop when the printer mode is
 * none, render ESC/POS bytes, offer them to sendToPrinter, and build a document for the print
 * dialog only if that step answers false. Sharing goes straight from the document to PDF bytes and
 * the share service.
 */
#include "features/receipt/providers/receipt_service.h"

#include "core/platform/clock.h"
#include "core/platform/print_service.h"
#include "core/platform/share_service.h"
#include "core/platform/tcp_printer_link.h"
#include "core/state/app_scope.h"
#include "core/state/error_text.h"
#include "features/receipt/models/esc_pos_builder.h"
#include "features/receipt/models/receipt_builder.h"

#include <QDebug>
#include <QPointer>
#include <exception>
#include <memory>

ReceiptService::ReceiptService(AppScope &scope) : m_scope(scope) {}

QString ReceiptService::receiptJobName(const Order &order)
{
    return QStringLiteral("Receipt_") + order.id();
}

QString ReceiptService::creditNoteJobName(const Order &order)
{
    return QStringLiteral("CreditNote_") + order.id();
}

// Repeats the stem used by receiptJobName, so order id 42 gives "Receipt_42.pdf"; a change to one
// name has to be made in the other to keep them matching.
QString ReceiptService::sharedFileName(const Order &order)
{
    return QStringLiteral("Receipt_") + order.id() + QStringLiteral(".pdf");
}

// Answers false both when TCP printing is not configured and when it failed, so the print routines
// need a single test before going on to the PDF.
QCoro::Task<bool> ReceiptService::sendToPrinter(ReceiptSettings settings, QByteArray bytes,
                                                QString failurePrefix)
{
    if (settings.printerMode() != PrinterMode::thermalNetwork ||
        settings.thermalPrinterIp().isEmpty())
        co_return false;
    QString failure;
    try {
        // The scope is read before the wait. After it this coroutine uses only its own locals and
        // parameters, so its remaining steps do not need the service to be alive.
        auto sent = m_scope.get<TcpPrinterLink>().send(settings.thermalPrinterIp(),
                                                       settings.thermalPrinterPort(), bytes);
        co_await std::move(sent);
        co_return true;
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    qWarning().noquote() << failurePrefix + failure +
                                QStringLiteral(". Falling back to PDF layout.");
    co_return false;
}

QCoro::Task<> ReceiptService::printReceipt(QString cashierName, Order order,
                                           ReceiptSettings settings)
{
    if (settings.printerMode() == PrinterMode::none)
        co_return;
    QPointer<ReceiptService> self(this);
    // Fetched before the wait so that m_scope is not touched after it.
    PrintService &dialog = m_scope.get<PrintService>();
    auto sending = sendToPrinter(
        settings, EscPosBuilder::buildReceipt(cashierName, settings.footerTagline(), order),
        QStringLiteral("Failed direct TCP socket printing: "));
    // The await has to stand left of ||: self can become null during the wait, so testing it first
    // would prove nothing about the state afterwards.
    if (co_await std::move(sending) || !self)
        co_return; // printed, or the program is ending
    auto document = std::make_shared<const ReceiptDocument>(
        ReceiptBuilder::build(cashierName, settings.footerTagline(), order));
    auto printing = dialog.print(std::move(document), receiptJobName(order));
    co_await std::move(printing);
}

QCoro::Task<> ReceiptService::printCreditNote(Order order, QList<CreditNoteItem> items,
                                              ReceiptSettings settings, double refundTotal)
{
    if (settings.printerMode() == PrinterMode::none)
        co_return;
    QPointer<ReceiptService> self(this);
    PrintService &dialog = m_scope.get<PrintService>();
    // Read once, before the TCP attempt, so that the ESC/POS bytes and the PDF of one credit note
    // carry the same time even if the attempt takes long to fail.
    const QDateTime now = m_scope.get<Clock>().now();
    auto sending =
        sendToPrinter(settings, EscPosBuilder::buildCreditNote(order, items, refundTotal, now),
                      QStringLiteral("Failed direct TCP socket printing for credit note: "));
    if (co_await std::move(sending) || !self)
        co_return;
    auto document = std::make_shared<const ReceiptDocument>(
        ReceiptBuilder::buildCreditNote(order, items, refundTotal, now));
    auto printing = dialog.print(std::move(document), creditNoteJobName(order));
    co_await std::move(printing);
}

QCoro::Task<> ReceiptService::shareReceipt(QString cashierName, Order order,
                                           ReceiptSettings settings)
{
    // The printer mode is not consulted, so a receipt can be shared even with the mode set to
    // none.
    const ReceiptDocument document =
        ReceiptBuilder::build(cashierName, settings.footerTagline(), order);
    const QByteArray bytes = savePdf(document, receiptJobName(order));
    auto sharing = m_scope.get<ShareService>().shareFile(bytes, sharedFileName(order));
    co_await std::move(sharing);
}
