#pragma once

#include "core/state/scoped_controller.h"
#include "features/pos/models/approval_request.h"

#include <QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <optional>

class PinOverridePrompt;

// The supervisor PIN dialog's logic: the request shown, the digits typed (keypad and physical
// keys), the authorization request on the last digit, and the dialog's outcome. The PIN itself
// is never published to QML: the dots need only its length.
class PinOverrideController : public ScopedController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString reason READ reason NOTIFY requestChanged)
    Q_PROPERTY(int pinLength READ pinLength NOTIFY pinLengthChanged)
    Q_PROPERTY(int enteredLength READ enteredLength NOTIFY enteredPinChanged)
    Q_PROPERTY(bool submitting READ submitting NOTIFY submittingChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    // Whether the dialog is shown (between begin() and its end).
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    // When set, the dialog shows the requests of the program's approval prompt.
    Q_PROPERTY(
        bool servesPrompts READ servesPrompts WRITE setServesPrompts NOTIFY servesPromptsChanged)
public:
    static constexpr const char *kInvalidPin = "Invalid Manager PIN.";

    explicit PinOverrideController(QObject *parent = nullptr);
    ~PinOverrideController() override;

    const QString &reason() const { return m_request.reason; }
    const ApprovalRequest &request() const { return m_request; }
    int pinLength() const { return m_pinLength; }
    int enteredLength() const { return int(m_enteredPin.size()); }
    bool submitting() const { return m_submitting; }
    const QString &errorText() const { return m_errorText; }
    bool shown() const { return m_shown; }
    bool servesPrompts() const { return m_servesPrompts; }
    void setServesPrompts(bool serves);

    // Shows `request` with an empty PIN and no error.
    void begin(ApprovalRequest request);
    // A keypad key: "C", "back" or one digit.
    Q_INVOKABLE void pressKey(const QString &key);
    // A physical key press; false when the key is not ours (the event goes on).
    Q_INVOKABLE bool handleKey(int key, bool autoRepeat);
    // Cancel, a click outside or the dialog closed otherwise: ends without a result.
    Q_INVOKABLE void dismiss();

Q_SIGNALS:
    void requestChanged();
    void pinLengthChanged();
    void enteredPinChanged();
    void submittingChanged();
    void errorTextChanged();
    void shownChanged();
    void servesPromptsChanged();
    // The dialog is to be shown (a request of the approval prompt arrived).
    void openRequested();
    // The dialog ended: with the approval id, or without a result (empty `approved`).
    void ended(bool approved, const QString &approvalId);

private:
    void onAttached(AppScope &scope) override;
    void refreshPinLength();
    void setEnteredPin(QString pin);
    void setSubmitting(bool submitting);
    void setErrorText(QString text);
    void setShown(bool shown);
    void end(std::optional<QString> approvalId);
    void servePending();
    QCoro::Task<void> submit(ApprovalRequest request, QString pin, quint64 showing);

    ApprovalRequest m_request;
    QString m_enteredPin;
    int m_pinLength = 4;
    bool m_submitting = false;
    QString m_errorText;
    bool m_shown = false;
    // Counts the dialog's showings; an outcome of an earlier one is dropped.
    quint64 m_showing = 0;
    bool m_servesPrompts = false;
    PinOverridePrompt *m_prompt = nullptr;
};
