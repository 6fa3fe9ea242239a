#pragma once

#include <QString>
#include <optional>

// One returned line printed on a credit note.
struct CreditNoteItem {
    std::optional<QString> name{}; // printed empty when none
    qint64 quantity = 0;
    double price = 0; // unit price

    friend bool operator==(const CreditNoteItem &, const CreditNoteItem &) = default;
};
