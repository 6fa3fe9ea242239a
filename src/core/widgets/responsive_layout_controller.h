#pragma once

#include "core/state/record_list_model.h"
#include "core/widgets/responsive_rules.h"
#include "core/widgets/sidebar_item.h"

#include <QAbstractListModel>
#include <QObject>
#include <QQmlEngine>
#include <QVariantList>
#include <memory>
#include <optional>

// The decisions behind the responsive shell: width class, sidebar collapse and width, which
// navigation bar shows and which entry is selected.
class ResponsiveLayoutController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        qreal availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY layoutChanged)
    Q_PROPERTY(QVariantList items READ items WRITE setItems NOTIFY itemsChanged)
    Q_PROPERTY(QAbstractItemModel *itemsModel READ itemsModel CONSTANT)
    Q_PROPERTY(QString currentPath READ currentPath WRITE setCurrentPath NOTIFY layoutChanged)
    Q_PROPERTY(Width widthClass READ widthClass NOTIFY layoutChanged)
    Q_PROPERTY(bool collapsed READ collapsed NOTIFY layoutChanged)
    Q_PROPERTY(bool sidebarVisible READ sidebarVisible NOTIFY layoutChanged)
    Q_PROPERTY(bool bottomBarVisible READ bottomBarVisible NOTIFY layoutChanged)
    Q_PROPERTY(int sidebarWidth READ sidebarWidth NOTIFY layoutChanged)
    Q_PROPERTY(int sidebarSelectedIndex READ sidebarSelectedIndex NOTIFY layoutChanged)
    Q_PROPERTY(int bottomBarSelectedIndex READ bottomBarSelectedIndex NOTIFY layoutChanged)
    // Whether the last change of the sidebar's width should be animated: not when the sidebar
    // appears (start-up, a narrow window growing), only while it stays on screen.
    Q_PROPERTY(bool sidebarAnimated READ sidebarAnimated NOTIFY sidebarAnimatedChanged)
public:
    enum Width { Narrow, Medium, Wide };
    Q_ENUM(Width)

    explicit ResponsiveLayoutController(QObject *parent = nullptr);
    ~ResponsiveLayoutController() override;

    qreal availableWidth() const { return m_width; }
    void setAvailableWidth(qreal width);
    QVariantList items() const;
    void setItems(const QVariantList &items);
    void setItemList(const QList<SidebarItem> &items);
    QAbstractItemModel *itemsModel() const;
    QString currentPath() const { return m_currentPath; }
    void setCurrentPath(const QString &path);

    Width widthClass() const;
    bool collapsed() const;
    bool sidebarVisible() const { return widthClass() != Narrow; }
    bool bottomBarVisible() const { return widthClass() == Narrow; }
    int sidebarWidth() const;
    // -1 when no item has the current path.
    int sidebarSelectedIndex() const;
    // The first item when no item has the current path.
    int bottomBarSelectedIndex() const;

    bool sidebarAnimated() const { return m_sidebarAnimated; }

    // Flips the collapse choice, starting from what is shown now.
    Q_INVOKABLE void toggleCollapsed();

Q_SIGNALS:
    void layoutChanged();
    void itemsChanged();
    void sidebarAnimatedChanged();

private:
    QList<SidebarItem> m_items;
    std::unique_ptr<RecordListModel<SidebarItem>> m_model;
    qreal m_width = 0;
    QString m_currentPath;
    std::optional<bool> m_collapseChoice;
    bool m_sidebarAnimated = false;

    // Emitted before layoutChanged, so an animation is switched before the width moves.
    void setSidebarAnimated(bool animated);
};
