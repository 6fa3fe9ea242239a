#pragma once

#include "app/route_guard.h"
#include "core/state/notifier.h"

#include <QString>

// routerProvider: the window's current location, moved by the navigation guard.
//
// Every change of the sign-in state sends the window back to the register page and through the
// guard. When the guard lands on the page already shown, nothing changes, so that page keeps its
// state (typed text, open dialogs).
// moc is shown the QObject base (it cannot see through the template), so the QML compiler knows
// this singleton is a QObject and compiles the bindings that read it.
#ifdef Q_MOC_RUN
class RouterNotifier : public Notifier
#else
class RouterNotifier : public StateNotifier<QString>
#endif
{
    Q_OBJECT
    Q_PROPERTY(QString currentPath READ currentPath NOTIFY stateChanged)
public:
    explicit RouterNotifier(AppScope &scope);

    QString currentPath() const { return state(); }

    // Goes to `path` (replacing the current location) as far as the guard allows; a path that
    // is no route is ignored.
    Q_INVOKABLE void navigate(const QString &path);

protected:
    void build() override;

private:
    void show(const QString &path);
    GuardInputs guardInputs() const;
};
