#pragma once

#include "core/state/qml_singleton.h"
#include "features/auth/providers/auth_notifier.h"

#include <QQmlEngine>

// authProvider, as the QML singleton Auth (login, lock and shell screens).
struct AuthSingleton {
    Q_GADGET
    QML_FOREIGN(AuthNotifier)
    QML_NAMED_ELEMENT(Auth)
    QML_SINGLETON
public:
    static AuthNotifier *create(QQmlEngine *, QJSEngine *engine)
    {
        return scopedSingleton<AuthNotifier>(engine);
    }
};
