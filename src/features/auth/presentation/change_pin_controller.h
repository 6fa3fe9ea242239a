#pragma once

#include "core/state/operation.h"
#include "core/state/scoped_controller.h"

#include <QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QString>

class AppScope;

// The change-PIN dialog's logic: the PIN length fixed when the dialog opens, the length check on
// Save, one setPin request at a time, and the messages.
class ChangePinController : public ScopedController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int pinLength READ pinLength NOTIFY pinLengthChanged)
    Q_PROPERTY(QString prompt READ prompt NOTIFY pinLengthChanged)
    // The running PIN change; one at a time.
    Q_PROPERTY(Operation *pinChange READ pinChange CONSTANT)
public:
    explicit ChangePinController(QObject *parent = nullptr);

    int pinLength() const { return m_pinLength; }
    QString prompt() const;
    [[nodiscard]] Operation *pinChange() const { return m_pinChange; }

    // The dialog opens: takes the workspace's PIN length for this opening.
    Q_INVOKABLE void begin();
    // Save and Enter in the field.
    Q_INVOKABLE void save(const QString &text);

    [[nodiscard]] static QString wrongLengthMessage(int length);

Q_SIGNALS:
    void pinLengthChanged();
    // The server took the new PIN: the dialog closes.
    void saved();

private:
    void onAttached(AppScope &scope) override;
    QCoro::Task<void> send(QString pin);

    int m_pinLength = 0;
    Operation *m_pinChange;
};
