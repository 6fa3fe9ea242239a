/*
 * Collects a PIN key by key and sends it with the current request as soon as it reaches the
 * expected length. Requests enter through begin(), called directly or for the shared prompt while
 * this controller serves it. An approval or a dismissal leads to end(), which resets the dialog
 * and reports the outcome; a refused PIN leaves it open for another try. The showing number rises
 * at each begin and end, so a late reply can be told apart and dropped.
 */
#include "features/pos/presentation/widgets/pin_override_controller.h"

#include "core/api/http_client.h"
#include "core/state/app_scope.h"
#include "features/auth/models/pin_keypad_key.h"
#include "features/auth/providers/pin_length_notifier.h"
#include "features/pos/providers/approval_prompt.h"
#include "features/pos/providers/pin_override_prompt.h"

#include <QPointer>

PinOverrideController::PinOverrideController(QObject *parent) : ScopedController(parent) {}

PinOverrideController::~PinOverrideController()
{
    // Pairs with the addServer() in setServesPrompts(), so the prompt does not keep counting a
    // server that is gone.
    if (m_prompt && m_servesPrompts)
        m_prompt->removeServer();
}

void PinOverrideController::onAttached(AppScope &scope)
{
    connect(&scope.get<PinLengthNotifier>(), &Notifier::stateChanged, this,
            &PinOverrideController::refreshPinLength);
    refreshPinLength();
    // The property may have been set before there was a scope, when only the flag could be stored.
    // This call does the registration left over and emits no signal, as the flag is unchanged.
    if (m_servesPrompts)
        setServesPrompts(true);
}

void PinOverrideController::setServesPrompts(bool serves)
{
    AppScope *s = scope();
    if (s && !m_prompt) {
        m_prompt = &s->get<PinOverridePrompt>();
        // Connected once and kept when serving is switched off; the flag test inside is what
        // silences it then.
        connect(m_prompt, &PinOverridePrompt::requested, this, [this] {
            if (m_servesPrompts)
                servePending();
        });
        if (serves) {
            m_prompt->addServer();
            // A request made before this connection existed has already sent its signal, so it is
            // picked up here.
            if (m_prompt->pending())
                servePending();
        }
    } else if (m_prompt && serves != m_servesPrompts) {
        if (serves)
            m_prompt->addServer();
        else
            m_prompt->removeServer();
    }
    if (serves == m_servesPrompts)
        return;
    m_servesPrompts = serves;
    Q_EMIT servesPromptsChanged();
}

void PinOverrideController::servePending()
{
    if (!m_prompt || !m_prompt->pending())
        return;
    begin(*m_prompt->pending());
    Q_EMIT openRequested();
}

void PinOverrideController::refreshPinLength()
{
    const int length = scope()->get<PinLengthNotifier>().length();
    if (length == m_pinLength)
        return;
    m_pinLength = length;
    // Digits typed for the old length are dropped: three digits of a PIN of 4 would otherwise
    // count as complete under a length of 3.
    setEnteredPin({});
    Q_EMIT pinLengthChanged();
}

void PinOverrideController::begin(ApprovalRequest request)
{
    (void)scope();
    ++m_showing;
    m_request = std::move(request);
    Q_EMIT requestChanged();
    setEnteredPin({});
    setSubmitting(false);
    setErrorText({});
    setShown(true);
}

void PinOverrideController::setEnteredPin(QString pin)
{
    if (pin == m_enteredPin)
        return;
    m_enteredPin = std::move(pin);
    Q_EMIT enteredPinChanged();
}

void PinOverrideController::setSubmitting(bool submitting)
{
    if (submitting == m_submitting)
        return;
    m_submitting = submitting;
    Q_EMIT submittingChanged();
}

void PinOverrideController::setErrorText(QString text)
{
    if (text == m_errorText)
        return;
    m_errorText = std::move(text);
    Q_EMIT errorTextChanged();
}

void PinOverrideController::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    Q_EMIT shownChanged();
}

void PinOverrideController::pressKey(const QString &key)
{
    if (!m_shown || m_submitting)
        return;
    // The range test admits ASCII digits only, whereas QChar::isDigit() would also accept digits
    // of other scripts.
    const bool isDigit =
        key.size() == 1 && key.at(0) >= QLatin1Char('0') && key.at(0) <= QLatin1Char('9');
    if (key != QLatin1String("C") && key != QLatin1String("back") && !isDigit)
        return;
    setErrorText({});
    // chopped() must not be given more than the string's size, hence 0 for an empty PIN.
    if (key == QLatin1String("C"))
        setEnteredPin({});
    else if (key == QLatin1String("back"))
        setEnteredPin(m_enteredPin.chopped(m_enteredPin.isEmpty() ? 0 : 1));
    else if (m_enteredPin.size() < m_pinLength)
        setEnteredPin(m_enteredPin + key);
    // With a length of 4, the fourth digit sends the PIN without a separate confirm key.
    // Submitting is set first, so further keys are ignored until the reply.
    if (m_enteredPin.size() == m_pinLength) {
        setSubmitting(true);
        submit(m_request, m_enteredPin, m_showing);
    }
}

bool PinOverrideController::handleKey(int key, bool autoRepeat)
{
    const std::optional<QString> pressed = pinKeypadKey(key, autoRepeat);
    if (pressed)
        pressKey(*pressed);
    // A recognised key counts as handled even when pressKey() ignores it, for example during a
    // submission.
    return pressed.has_value();
}

void PinOverrideController::dismiss()
{
    // Makes a close that follows end() harmless: the outcome is not reported a second time.
    if (!m_shown)
        return;
    end(std::nullopt);
}

void PinOverrideController::end(std::optional<QString> approvalId)
{
    ++m_showing; // drops the outcome of a request still in flight
    setEnteredPin({});
    setSubmitting(false);
    setErrorText({});
    setShown(false);
    // Reported after the resets, so a listener that calls begin() straight away does not have its
    // new request wiped.
    if (m_prompt && m_servesPrompts)
        m_prompt->finish(approvalId);
    Q_EMIT ended(approvalId.has_value(), approvalId.value_or(QString()));
}

QCoro::Task<void> PinOverrideController::submit(ApprovalRequest request, QString pin,
                                                quint64 showing)
{
    AppScope *s = scope();
    if (!s)
        co_return;
    QPointer<PinOverrideController> self(this);
    auto sending =
        requestSupervisorAuthorization(s->get<HttpClient>(), std::move(request), std::move(pin));
    const std::optional<QString> approvalId = co_await std::move(sending);
    // A PIN sent in showing 3 and then dismissed moves the number to 4, and the next begin() to 5.
    // m_shown is true again by then, so only the number reveals the old reply.
    if (!self || !self->m_shown || self->m_showing != showing)
        co_return; // closed meanwhile: the outcome is dropped
    self->setSubmitting(false);
    self->setEnteredPin({});
    // The showing number is unchanged here, so the next complete PIN sends the same request again.
    if (!approvalId) {
        self->setErrorText(QString::fromLatin1(kInvalidPin));
        co_return;
    }
    self->end(approvalId);
}
