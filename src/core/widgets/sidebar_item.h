#pragma once

#include <QMetaType>
#include <QString>

// One entry of the shell's navigation: label, icon (a Material Icons code point) and path.
struct SidebarItem {
    Q_GADGET
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(QString path MEMBER path)
public:
    QString label;
    QString icon;
    QString path;
    friend bool operator==(const SidebarItem &, const SidebarItem &) = default;
};
Q_DECLARE_METATYPE(SidebarItem)
