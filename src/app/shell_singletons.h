#pragma once

#include "app/first_frame_notifier.h"
#include "app/route_table.h"
#include "app/router_notifier.h"
#include "core/offline/is_online_notifier.h"
#include "core/state/app_scope.h"
#include "core/state/qml_singleton.h"
#include "core/theme/theme_palette.h"
#include "core/update/desktop_update_gate.h"
#include "features/pos/providers/theme_mode_notifier.h"

#include <QDebug>
#include <QHash>
#include <QObject>
#include <QQmlComponent>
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

// The update offer and its dialog's state, as the QML singleton UpdateGate.
struct UpdateGateSingleton {
    Q_GADGET
    QML_FOREIGN(DesktopUpdateGate)
    QML_NAMED_ELEMENT(UpdateGate)
    QML_SINGLETON
public:
    static DesktopUpdateGate *create(QQmlEngine *, QJSEngine *engine)
    {
        return scopedSingleton<DesktopUpdateGate>(engine);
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
        return scopedSingleton<ThemePalette>(engine);
    }
};

// The route table for QML, as the singleton Routes: the shell's navigation entries, and per path
// the component the window or the shell shows. Each page's component is made from its file the
// first time it is asked for and kept, so a path that stays on the same page keeps the same
// component (and a Loader showing it does not rebuild the page).
class ShellRoutes : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Routes)
    QML_SINGLETON
    Q_PROPERTY(QVariantList shellItems READ shellItems CONSTANT)
    Q_PROPERTY(QString initialLocation READ initialLocation CONSTANT)
public:
    explicit ShellRoutes(QQmlEngine &engine) : m_engine(engine) {}
    static ShellRoutes *create(QQmlEngine *engine, QJSEngine *) { return new ShellRoutes(*engine); }

    QVariantList shellItems() const
    {
        QVariantList out;
        for (const SidebarItem &item : shellNavigationItems())
            out.append(QVariant::fromValue(item));
        return out;
    }
    QString initialLocation() const { return QString::fromLatin1(Routes::initialLocation); }

    // What the window shows at `path`: the shell for a page inside it, else the page itself.
    Q_INVOKABLE QQmlComponent *windowPage(const QString &path)
    {
        const RouteEntry *route = findRoute(path);
        return route ? component(windowFile(*route)) : nullptr;
    }
    // The page the shell shows at `path`; null when the page does not exist yet.
    Q_INVOKABLE QQmlComponent *shellPage(const QString &path)
    {
        const RouteEntry *route = findRoute(path);
        return route && route->insideShell ? component(route->page) : nullptr;
    }
    // Whether the window's page at `path` is drawn with the controls' style.
    Q_INVOKABLE bool usesStyle(const QString &path) const
    {
        const RouteEntry *route = findRoute(path);
        return route && route->usesStyle;
    }

private:
    QQmlComponent *component(const QString &file)
    {
        if (file.isEmpty())
            return nullptr;
        QQmlComponent *&made = m_components[file];
        if (!made) {
            made = new QQmlComponent(&m_engine, moduleFileUrl(file), this);
            QJSEngine::setObjectOwnership(made, QJSEngine::CppOwnership);
            if (made->isError())
                qWarning().noquote() << made->errorString();
        }
        return made;
    }

    QQmlEngine &m_engine;
    QHash<QString, QQmlComponent *> m_components;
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

// Whether the register window's first frame is on screen, as the QML singleton FirstFrame.
struct FirstFrameSingleton {
    Q_GADGET
    QML_FOREIGN(FirstFrameNotifier)
    QML_NAMED_ELEMENT(FirstFrame)
    QML_SINGLETON
public:
    static FirstFrameNotifier *create(QQmlEngine *, QJSEngine *engine)
    {
        return scopedSingleton<FirstFrameNotifier>(engine);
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
