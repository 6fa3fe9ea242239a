#pragma once

#include "core/state/scoped_controller.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QString>

class AppScope;
class AuthNotifier;

// The e-mail sign-in page's logic: the typed fields, their checks on submission, the submit
// action (sign-in, store choice) and the offer to take over a session active elsewhere.
class LoginController : public ScopedController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY fieldsChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY fieldsChanged)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY fieldsChanged)
    Q_PROPERTY(QString emailError READ emailError NOTIFY errorsChanged)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY errorsChanged)
    Q_PROPERTY(QString codeError READ codeError NOTIFY errorsChanged)
public:
    explicit LoginController(QObject *parent = nullptr);

    QString email() const { return m_email; }
    QString password() const { return m_password; }
    QString code() const { return m_code; }
    void setEmail(const QString &value);
    void setPassword(const QString &value);
    void setCode(const QString &value);
    QString emailError() const { return m_emailError; }
    QString passwordError() const { return m_passwordError; }
    QString codeError() const { return m_codeError; }

    // The main button and Enter in a field.
    Q_INVOKABLE void submit();
    // The operator agreed to sign out the other application: the same attempt, taking over.
    Q_INVOKABLE void confirmTakeover();
    Q_INVOKABLE void toggleTheme();

    // The takeover question for a refusal message (empty: the general one).
    static QString takeoverQuestion(const QString &errorMessage);

Q_SIGNALS:
    void fieldsChanged();
    void errorsChanged();
    // A refused attempt offered to take over the session: ask the operator.
    void takeoverOffered(const QString &question);

private:
    void onAttached(AppScope &scope) override;
    AuthNotifier *auth();
    bool validate();
    void send(bool takeOver);
    void onLoginFinished(bool signedIn);

    QString m_email;
    QString m_password;
    QString m_code;
    QString m_emailError;
    QString m_passwordError;
    QString m_codeError;
    bool m_sending = false;
};
