#pragma once

#include "app/route_table.h"
#include "app/router_notifier.h"
#include "core/offline/is_online_notifier.h"
#include "core/state/app_scope.h"
#include "core/state/qml_singleton.h"
#include "core/theme/theme_palette.h"
#include "features/pos/providers/theme_mode_notifier.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariant>
#include <QVariantList>

// themeModeProvider, as the QML singleton ThemeMode.
struct ThemeModeSingleton {
    Q_GADGET
    QML_FOREIGN(ThemeModeNotifier)
    QML_NAMED_ELEMENT(ThemeMode)
    QML_SINGLETON
public:
    static ThemeModeNotifier *create(QQmlEngine *, QJSEngine *engine)
    {
        return scopedSingleton<ThemeModeNotifier>(engine);
    }
};

// The colours of the current theme mode, as the QML singleton AppTheme.
struct AppThemeSingleton {
    Q_GADGET
    QML_FOREIGN(ThemePalette)
    QML_NAMED_ELEMENT(AppTheme)
    QML_SINGLETON
public:
    static ThemePalette *create(QQmlEngine *, QJSEngine *engine)
    {
        ThemePalette *palette = scopedSingleton<ThemePalette>(engine);
        ThemeModeNotifier *mode = scopedSingleton<ThemeModeNotifier>(engine);
        palette->setDark(mode->isDark(), false);
        // setDark ignores a repeated value, so one connection per engine is harmless.
        QObject::connect(mode, &Notifier::stateChanged, palette,
                         [palette, mode] { palette->setDark(mode->isDark()); });
        return palette;
    }
};

// The route table and the shell's navigation entries, as the QML singleton Routes.
class ShellRoutes : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Routes)
    QML_SINGLETON
    Q_PROPERTY(QVariantList shellItems READ shellItems CONSTANT)
    Q_PROPERTY(QString initialLocation READ initialLocation CONSTANT)
public:
    using QObject::QObject;

    QVariantList shellItems() const
    {
        QVariantList out;
        for (const SidebarItem &item : shellNavigationItems())
            out.append(QVariant::fromValue(item));
        return out;
    }
    QString initialLocation() const { return QString::fromLatin1(Routes::initialLocation); }
    Q_INVOKABLE bool isShellPath(const QString &path) const
    {
        const RouteEntry *route = findRoute(path);
        return route && route->insideShell;
    }
};

// routerProvider, as the QML singleton Router.
struct RouterSingleton {
    Q_GADGET
    QML_FOREIGN(RouterNotifier)
    QML_NAMED_ELEMENT(Router)
    QML_SINGLETON
public:
    static RouterNotifier *create(QQmlEngine *, QJSEngine *engine)
    {
        return scopedSingleton<RouterNotifier>(engine);
    }
};

// isOnlineProvider's flag for QML, as the singleton Online: `value` is true or false, undefined
// until the first report.
class OnlineFlag : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Online)
    QML_SINGLETON
    Q_PROPERTY(QVariant value READ value NOTIFY valueChanged)
public:
    explicit OnlineFlag(IsOnlineNotifier &source) : m_source(source)
    {
        connect(&source, &Notifier::stateChanged, this, &OnlineFlag::valueChanged);
    }
    static OnlineFlag *create(QQmlEngine *, QJSEngine *engine)
    {
        // The engine owns the flag and is torn down before the scope.
        return new OnlineFlag(*scopedSingleton<IsOnlineNotifier>(engine));
    }

    QVariant value() const
    {
        const std::optional<bool> flag = m_source.flag();
        return flag ? QVariant(*flag) : QVariant();
    }

Q_SIGNALS:
    void valueChanged();

private:
    IsOnlineNotifier &m_source;
};
