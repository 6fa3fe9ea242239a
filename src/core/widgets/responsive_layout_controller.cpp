/*
 * Turns a window width, a current path and a list of items into the values a navigation shell
 * binds to. Only those inputs, the collapse choice and the animation flag are stored; width class,
 * collapse state, sidebar width and selected indices are computed on each read. The setters drop a
 * value equal to the stored one and otherwise store first and emit afterwards, so a binding woken
 * by a signal reads the new state.
 */
#include "core/widgets/responsive_layout_controller.h"

ResponsiveLayoutController::ResponsiveLayoutController(QObject *parent)
    : QObject(parent), m_model(std::make_unique<RecordListModel<SidebarItem>>(
                           [](const SidebarItem &item) { return item.path; }))
{
}

ResponsiveLayoutController::~ResponsiveLayoutController() = default;

void ResponsiveLayoutController::setAvailableWidth(qreal width)
{
    // qFuzzyCompare compares relatively and is of no use against 0, the initial width; adding 1 to
    // both sides avoids that.
    if (qFuzzyCompare(width + 1, m_width + 1))
        return;
    const bool wasVisible = sidebarVisible();
    m_width = width;
    // With no choice made, 600 to 700 brings the sidebar in, so no animation; 700 to 1100 keeps it
    // and widens it from 72 to 240, so animated.
    setSidebarAnimated(wasVisible && sidebarVisible());
    Q_EMIT layoutChanged();
}

QVariantList ResponsiveLayoutController::items() const
{
    QVariantList out;
    for (const SidebarItem &item : m_items)
        out.append(QVariant::fromValue(item));
    return out;
}

void ResponsiveLayoutController::setItems(const QVariantList &items)
{
    QList<SidebarItem> list;
    for (const QVariant &v : items)
        list.append(v.value<SidebarItem>());
    setItemList(list);
}

void ResponsiveLayoutController::setItemList(const QList<SidebarItem> &items)
{
    if (items == m_items)
        return;
    m_items = items;
    m_model->setRecords(items);
    Q_EMIT itemsChanged();
    // The selected indices are looked up in the items but notify through layoutChanged, so a new
    // list must raise it too.
    Q_EMIT layoutChanged();
}

QAbstractItemModel *ResponsiveLayoutController::itemsModel() const
{
    return m_model.get();
}

void ResponsiveLayoutController::setCurrentPath(const QString &path)
{
    if (path == m_currentPath)
        return;
    m_currentPath = path;
    Q_EMIT layoutChanged();
}

ResponsiveLayoutController::Width ResponsiveLayoutController::widthClass() const
{
    switch (widthClassFor(m_width)) {
    case WidthClass::Narrow:
        return Narrow;
    case WidthClass::Medium:
        return Medium;
    case WidthClass::Wide:
        break;
    }
    return Wide;
}

bool ResponsiveLayoutController::collapsed() const
{
    return isSidebarCollapsed(m_collapseChoice, widthClassFor(m_width));
}

int ResponsiveLayoutController::sidebarWidth() const
{
    return sidebarWidthFor(widthClassFor(m_width), collapsed());
}

int ResponsiveLayoutController::sidebarSelectedIndex() const
{
    return indexOfPath(m_items, m_currentPath, -1);
}

int ResponsiveLayoutController::bottomBarSelectedIndex() const
{
    return indexOfPath(m_items, m_currentPath, 0);
}

void ResponsiveLayoutController::toggleCollapsed()
{
    // The first press on a medium window finds it collapsed by default and stores false; from then
    // on the stored choice outranks the width class.
    m_collapseChoice = !collapsed();
    setSidebarAnimated(sidebarVisible());
    Q_EMIT layoutChanged();
}

void ResponsiveLayoutController::setSidebarAnimated(bool animated)
{
    if (animated == m_sidebarAnimated)
        return;
    m_sidebarAnimated = animated;
    Q_EMIT sidebarAnimatedChanged();
}
