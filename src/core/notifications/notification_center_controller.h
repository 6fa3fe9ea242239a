#pragma once

#include "core/state/operation.h"
#include "core/state/scoped_controller.h"

#include <QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QString>

// The notification center's actions: tapping an unread row marks it read, the close button
// dismisses. A success restarts the inbox (the list reloads at once, the old one stays shown
// until then); a failure changes nothing.
class NotificationCenterController : public ScopedController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Operation *action READ action CONSTANT)
public:
    explicit NotificationCenterController(QObject *parent = nullptr);

    Operation *action() const { return m_action; }

    // A tap on the row with `id`: marks it read when it is unread, nothing otherwise.
    Q_INVOKABLE void open(const QString &id);
    Q_INVOKABLE void dismiss(const QString &id);

    enum class Act { MarkRead, Dismiss };
    // The action on `id`; true when the server took it.
    QCoro::Task<bool> act(QString id, Act kind);

private:
    Operation *m_action;
};
