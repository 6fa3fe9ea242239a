#pragma once

#include "core/state/operation.h"
#include "core/state/scoped_controller.h"

#include <QCoroTask>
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
    // The running sign-in or store entry (failed: the auth state's error message).
    Q_PROPERTY(Operation *signIn READ signIn CONSTANT)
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
    [[nodiscard]] Operation *signIn() const { return m_signIn; }

    // The main button and Enter in a field.
    Q_INVOKABLE void submit();
    // The operator agreed to sign out the other application: the same attempt, taking over.
    Q_INVOKABLE void confirmTakeover();
    Q_INVOKABLE void toggleTheme();

    // The takeover question for a refusal message (empty: the general one).
    [[nodiscard]] static QString takeoverQuestion(const QString &errorMessage);

Q_SIGNALS:
    void fieldsChanged();
    void errorsChanged();
    // A refused attempt offered to take over the session: ask the operator.
    void takeoverOffered(const QString &question);

private:
    AuthNotifier *auth();
    bool validate();
    QCoro::Task<void> send(bool takeOver);
    QCoro::Task<void> enterStore();

    QString m_email;
    QString m_password;
    QString m_code;
    QString m_emailError;
    QString m_passwordError;
    QString m_codeError;
    Operation *m_signIn;
};
