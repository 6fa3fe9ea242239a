#pragma once

#include "core/state/record_list_model.h"
#include "core/state/scoped_controller.h"
#include "features/pos/models/floor_map_rules.h"

#include <QAbstractItemModel>
#include <QQmlEngine>
#include <QStringList>

class OrderTabsNotifier;

// The floor map's logic: the area shown, the cards of its tables (free, occupied with the bill
// total, selected) and what a tap, a double tap and "Add Items" do.
class RestaurantFloorMapController : public ScopedController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList areas READ areas NOTIFY areasChanged)
    Q_PROPERTY(QString selectedArea READ selectedArea NOTIFY selectedAreaChanged)
    // FloorTable rows of the selected area.
    Q_PROPERTY(QAbstractItemModel *tables READ tables CONSTANT)
public:
    explicit RestaurantFloorMapController(QObject *parent = nullptr);

    const QStringList &areas() const { return m_areas; }
    const QString &selectedArea() const { return m_selectedArea; }
    QAbstractItemModel *tables();
    const QList<FloorTable> &tableList() const { return m_tables->records(); }

    Q_INVOKABLE void selectArea(const QString &area);
    Q_INVOKABLE QString areaIcon(const QString &area) const { return floormap::areaIcon(area); }
    Q_INVOKABLE int columns(double width) const { return floormap::columns(width); }
    // The selected table opens the menu; another becomes the selected one (its tab made when
    // missing) and the map stays.
    Q_INVOKABLE void tap(const QString &tableName);
    // Double tap and "Add Items": the table's tab, then the menu.
    Q_INVOKABLE void openTable(const QString &tableName);

Q_SIGNALS:
    void areasChanged();
    void selectedAreaChanged();

private:
    void onAttached(AppScope &scope) override;
    void refresh();

    RecordListModel<FloorTable> *m_tables;
    QStringList m_areas;
    QString m_selectedArea = floormap::defaultArea();
};
