#pragma once

#include "features/pos/models/order.h"
#include "features/receipt/models/credit_note_item.h"
#include "features/receipt/models/receipt_document.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The PDF receipts of an 80 mm roll: the sale receipt and the credit note of a return, as
// documents to save as PDF or draw on a printer.
class ReceiptBuilder
{
public:
    ReceiptBuilder() = delete;

    static ReceiptDocument build(const QString &cashierName, const QString &tagline,
                                 const Order &order);

    // `now` is the moment the note is made (the caller reads its clock).
    static ReceiptDocument buildCreditNote(const Order &order, const QList<CreditNoteItem> &items,
                                           double refundTotal, const QDateTime &now);

    // Day/month/year of the local date, without leading zeros: "9/12/2026".
    static QString shortDate(const QDateTime &dateTime);
};
