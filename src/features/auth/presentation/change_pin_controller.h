#pragma once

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
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
public:
    explicit ChangePinController(QObject *parent = nullptr);

    int pinLength() const { return m_pinLength; }
    QString prompt() const;
    bool saving() const { return m_saving; }

    // The dialog opens: takes the workspace's PIN length for this opening.
    Q_INVOKABLE void begin();
    // Save and Enter in the field.
    Q_INVOKABLE void save(const QString &text);

    static QString wrongLengthMessage(int length);

Q_SIGNALS:
    void pinLengthChanged();
    void savingChanged();
    // The server took the new PIN: the dialog closes.
    void saved();

private:
    void onAttached(AppScope &scope) override;
    void setSaving(bool saving);
    QCoro::Task<void> send(QString pin);

    int m_pinLength = 0;
    bool m_saving = false;
};
