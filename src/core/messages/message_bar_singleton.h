#pragma once

#include "core/messages/message_bar_notifier.h"
#include "core/state/qml_singleton.h"

#include <QQmlEngine>

// The window's message bar, as the QML singleton MessageBar.
struct MessageBarSingleton {
    Q_GADGET
    QML_FOREIGN(MessageBarNotifier)
    QML_NAMED_ELEMENT(MessageBar)
    QML_SINGLETON
public:
    static MessageBarNotifier *create(QQmlEngine *, QJSEngine *engine)
    {
        return scopedSingleton<MessageBarNotifier>(engine);
    }
};
