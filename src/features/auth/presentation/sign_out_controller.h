#pragma once

#include "core/state/operation.h"
#include "core/state/scoped_controller.h"

#include <QObject>
#include <QQmlEngine>

// Sign-out from the register's shell: ends the session on the server and here; the guard then
// shows the e-mail sign-in.
class SignOutController : public ScopedController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Operation *signOut READ signOut CONSTANT)
public:
    explicit SignOutController(QObject *parent = nullptr);

    [[nodiscard]] Operation *signOut() const { return m_signOut; }

    // Starts the sign-out (nothing while one runs).
    Q_INVOKABLE void start();

private:
    Operation *m_signOut;
};
