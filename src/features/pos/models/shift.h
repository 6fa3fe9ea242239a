#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <nlohmann/json.hpp>

// One register shift as the terminal keeps it: its id, the opening cash float and when it was
// opened. Immutable.
class Shift
{
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(double openingBalance READ openingBalance CONSTANT)
    Q_PROPERTY(QDateTime openedAt READ openedAt CONSTANT)
public:
    Shift() = default;
    Shift(QString id, double openingBalance, QDateTime openedAt)
        : m_id(std::move(id)), m_openingBalance(openingBalance), m_openedAt(std::move(openedAt))
    {
    }

    const QString &id() const { return m_id; }
    double openingBalance() const { return m_openingBalance; }
    const QDateTime &openedAt() const { return m_openedAt; }

    friend bool operator==(const Shift &, const Shift &) = default;

private:
    QString m_id;
    double m_openingBalance = 0;
    QDateTime m_openedAt;
};

Q_DECLARE_METATYPE(Shift)

// Reads the server's shift object. Required: "id" and "status" texts, "opened_at" an ISO-8601
// text. "opening_balance" is a number or numeric text (otherwise 0). When present (and not
// null): "closing_balance" and "actual_balance" numbers or numeric texts, "notes" a text,
// "closed_at" an ISO-8601 text. Anything else throws JsonReadError.
[[nodiscard]] Shift shiftFromJson(const nlohmann::ordered_json &object);
