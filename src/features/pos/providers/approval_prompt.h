#pragma once

#include "features/pos/models/approval_request.h"

#include <QCoroTask>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

class AppScope;
class HttpClient;

// Asks a supervisor to approve a restricted action (a discounted sale, a partial refund). The
// result is the approval id the caller sends as "X-Approval-Request-Id", or none when the
// supervisor did not approve (cancelled, dismissed): the caller then stops and sends nothing.
class ApprovalPrompt
{
public:
    virtual ~ApprovalPrompt() = default;

    [[nodiscard]] virtual QCoro::Task<std::optional<QString>>
    requestApproval(QString reason, QString operation, QString resourceType,
                    std::optional<QString> resourceId, nlohmann::ordered_json proposal) = 0;
};

// The scope's approval prompt: one given with provide<ApprovalPrompt>() (a test's fake), else
// the supervisor PIN dialog's (PinOverridePrompt).
[[nodiscard]] ApprovalPrompt &approvalPrompt(AppScope &scope);

// Sends the supervisor authorization for `request` with `supervisorPin` and yields the approval
// id; none for any refusal or failure (logged without the PIN).
[[nodiscard]] QCoro::Task<std::optional<QString>>
requestSupervisorAuthorization(HttpClient &client, ApprovalRequest request, QString supervisorPin);
