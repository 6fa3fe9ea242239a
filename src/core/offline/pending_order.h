#pragma once

#include <QString>
#include <optional>

// One row of the offline order queue as read back: `orderData` is the opened (plain JSON) body.
struct PendingOrder {
    QString receiptId;
    QString orderData;
    QString createdAt;
    QString status;
    std::optional<QString> lastError;

    friend bool operator==(const PendingOrder &, const PendingOrder &) = default;
};
