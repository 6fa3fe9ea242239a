#pragma once

#include "features/pos/models/order.h"
#include "features/receipt/models/credit_note_item.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// The ESC/POS byte streams a 32-column network thermal printer prints: the sale receipt and the
// credit note. Text is UTF-8; columns count UTF-16 code units.
class EscPosBuilder
{
public:
    EscPosBuilder() = delete;

    static QByteArray buildReceipt(const QString &cashierName, const QString &tagline,
                                   const Order &order);

    // `now` is the moment the note is printed (the caller reads its clock).
    static QByteArray buildCreditNote(const Order &order, const QList<CreditNoteItem> &items,
                                      double refundTotal, const QDateTime &now);

    // Name (15 columns, cut or padded), space, quantity (at least 5 columns), space, amount
    // (at least 10 columns, right-aligned), line feed; UTF-8.
    static QByteArray itemLine(QStringView name, qint64 quantity, double amount);
};
