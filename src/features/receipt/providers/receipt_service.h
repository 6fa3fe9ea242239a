#pragma once

#include "features/pos/models/order.h"
#include "features/receipt/models/credit_note_item.h"
#include "features/receipt/models/receipt_settings.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

class AppScope;

// receiptService: delivers sale receipts and credit notes as the receipt settings say (ESC/POS
// over raw TCP to a network printer, falling back to the PDF print dialog; or the PDF print
// dialog alone) and shares sale receipts as PDF files. Holds no state; calls are independent.
class ReceiptService : public QObject
{
    Q_OBJECT
public:
    explicit ReceiptService(AppScope &scope);

    // Complete when the delivery step has finished. A failure of the TCP path is logged and
    // falls back to the print dialog; a failure of the print dialog or the share throws.
    QCoro::Task<> printReceipt(QString cashierName, Order order, ReceiptSettings settings);
    QCoro::Task<> printCreditNote(Order order, QList<CreditNoteItem> items,
                                  ReceiptSettings settings, double refundTotal);
    QCoro::Task<> shareReceipt(QString cashierName, Order order, ReceiptSettings settings);

    static QString receiptJobName(const Order &order);
    static QString creditNoteJobName(const Order &order);
    static QString sharedFileName(const Order &order);

private:
    // The raw TCP step of a print: true when the bytes went out and no PDF is needed.
    QCoro::Task<bool> sendToPrinter(ReceiptSettings settings, QByteArray bytes,
                                    QString failurePrefix);

    AppScope &m_scope;
};
