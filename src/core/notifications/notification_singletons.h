/*
 * Registers an existing notifier type with QML under its own element name; the engine calls
 * create() for the instance, which scopedSingleton() supplies for that engine.
 */
#pragma once

#include "core/notifications/notification_inbox_notifier.h"
#include "core/state/qml_singleton.h"

#include <QQmlEngine>

// notificationInboxProvider, as the QML singleton NotificationInbox.
struct NotificationInboxSingleton {
    Q_GADGET
    QML_FOREIGN(NotificationInboxNotifier)
    QML_NAMED_ELEMENT(NotificationInbox)
    QML_SINGLETON
public:
    static NotificationInboxNotifier *create(QQmlEngine *, QJSEngine *engine)
    {
        return scopedSingleton<NotificationInboxNotifier>(engine);
    }
};
