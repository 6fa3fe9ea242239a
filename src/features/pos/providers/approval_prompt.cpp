/*
 * Picks the prompt that asks for a supervisor's approval, and posts the authorization to the
 * server. The request's outcome is reduced to an optional id: a failure while sending or reading
 * the reply is logged here and reaches the caller as none, not as an exception.
 */
#include "features/pos/providers/approval_prompt.h"

#include "core/api/api_exception.h"
#include "core/api/http_client.h"
#include "core/state/app_scope.h"
#include "core/state/error_text.h"
#include "features/pos/providers/pin_override_prompt.h"

#include <QDebug>
#include <QPointer>

namespace
{

const QString kAuthorizationsPath = QStringLiteral("/api/v1/approvals/supervisor-authorizations");

} // namespace

ApprovalPrompt &approvalPrompt(AppScope &scope)
{
    // A prompt found in the scope wins; the PIN prompt is only fetched when there is none.
    if (ApprovalPrompt *given = scope.find<ApprovalPrompt>())
        return *given;
    return scope.get<PinOverridePrompt>();
}

QCoro::Task<std::optional<QString>>
requestSupervisorAuthorization(HttpClient &client, ApprovalRequest request, QString supervisorPin)
{
    const nlohmann::ordered_json body = supervisorAuthorizationBody(request, supervisorPin);
    std::optional<QString> id;
    try {
        auto sending = client.post(kAuthorizationsPath, body);
        id = approvalIdOf(co_await std::move(sending));
        // A request can succeed and still bring no id, which callers must treat like a refusal.
        if (!id)
            qWarning().noquote() << "Failed to get supervisor approval: the reply has no id";
    } catch (const HttpError &e) {
        // This handler has to stand before the catch-all, which would otherwise take HttpError too
        // and lose the message ApiException draws from it.
        qWarning().noquote() << QStringLiteral("Failed to get supervisor approval: ") +
                                    ApiException::fromHttpError(e).message();
    } catch (...) {
        qWarning().noquote() << QStringLiteral("Failed to get supervisor approval: ") +
                                    errorText(std::current_exception());
    }
    co_return id;
}
