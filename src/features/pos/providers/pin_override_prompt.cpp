/*
 * Turns a supervisor decision into something a coroutine can await. requestApproval stores the
 * request in m_pending, emits requested() and suspends; finish clears m_pending, keeps the result
 * and emits finished() to wake it. The server count gates this: with none serving, a request is
 * refused at once, and when the last one leaves, the open request ends empty.
 */
#include "features/pos/providers/pin_override_prompt.h"

#include <QDebug>
#include <QPointer>
#include <chrono>
#include <qcorosignal.h>

PinOverridePrompt::PinOverridePrompt(AppScope &scope)
{
    Q_UNUSED(scope)
}

QCoro::Task<std::optional<QString>>
PinOverridePrompt::requestApproval(QString reason, QString operation, QString resourceType,
                                   std::optional<QString> resourceId,
                                   nlohmann::ordered_json proposal)
{
    if (m_servers == 0) {
        qWarning().noquote() << "Failed to ask for supervisor approval: no approval dialog";
        co_return std::nullopt;
    }
    if (m_pending) {
        qWarning().noquote() << "Failed to ask for supervisor approval: another one is open";
        co_return std::nullopt;
    }
    QPointer<PinOverridePrompt> self(this);
    const quint64 serial = ++m_serial;
    m_result.reset();
    m_pending = ApprovalRequest{std::move(reason), std::move(operation), std::move(resourceType),
                                std::move(resourceId), std::move(proposal)};
    Q_EMIT requested();
    // The condition is tested before the first wait because a slot of requested() may already have
    // finished the request, and its signal would then be missed.
    while (self && self->m_serial == serial && self->m_pending) {
        auto ended =
            qCoro(self.data(), &PinOverridePrompt::finished, std::chrono::milliseconds(-1));
        co_await std::move(ended);
    }
    if (!self)
        co_return std::nullopt;
    co_return std::optional<QString>(self->m_result);
}

void PinOverridePrompt::addServer()
{
    ++m_servers;
}

void PinOverridePrompt::removeServer()
{
    if (m_servers > 0)
        --m_servers;
    if (m_servers == 0 && m_pending)
        finish(std::nullopt);
}

void PinOverridePrompt::finish(std::optional<QString> approvalId)
{
    if (!m_pending)
        return;
    // Cleared before the signal, so the woken coroutine finds nothing pending and leaves its loop.
    m_pending.reset();
    m_result = std::move(approvalId);
    Q_EMIT finished(m_serial);
}
