#pragma once

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>

// One table of the restaurant's fixed floor plan; its name is also the table number its order
// tab carries.
class RestaurantTable
{
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(qint64 seats READ seats CONSTANT)
    Q_PROPERTY(QString area READ area CONSTANT)
public:
    RestaurantTable() = default;
    RestaurantTable(QString id, QString name, qint64 seats, QString area)
        : m_id(std::move(id)), m_name(std::move(name)), m_seats(seats), m_area(std::move(area))
    {
    }

    const QString &id() const { return m_id; }
    const QString &name() const { return m_name; }
    qint64 seats() const { return m_seats; }
    const QString &area() const { return m_area; }

    // The floor plan: t1 ... t13 over the main room, bar counter, terrace and VIP room.
    static const QList<RestaurantTable> &floorPlan();

    friend bool operator==(const RestaurantTable &, const RestaurantTable &) = default;

private:
    QString m_id;
    QString m_name;
    qint64 m_seats = 0;
    QString m_area;
};

Q_DECLARE_METATYPE(RestaurantTable)
