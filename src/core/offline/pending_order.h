#pragma once

#include <QString>
#include <optional>

// One row of the offline order queue as read back: `orderData` is the opened (plain JSON) body,
// or empty with `openError` saying why the stored text could not be opened.
struct PendingOrder {
    QString receiptId;
    QString orderData;
    std::optional<QString> openError;
    QString createdAt;
    QString status;
    std::optional<QString> lastError;

    friend bool operator==(const PendingOrder &, const PendingOrder &) = default;
};
