/*
 * Turns an approval request into the JSON body that carries the supervisor's PIN, and takes the
 * approval id out of the reply. The two functions share no state and do no sending themselves.
 */
#include "features/pos/models/approval_request.h"

#include "core/json/json_text.h"

nlohmann::ordered_json supervisorAuthorizationBody(const ApprovalRequest &request,
                                                   const QString &supervisorPin)
{
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["operation"] = request.operation.toStdString();
    body["resource_type"] = request.resourceType.toStdString();
    // A missing resource id keeps its key and is written as null, so the body has the same six
    // keys for any request.
    body["resource_id"] = request.resourceId
                              ? nlohmann::ordered_json(request.resourceId->toStdString())
                              : nlohmann::ordered_json(nullptr);
    body["proposal"] = request.proposal;
    body["reason"] = request.reason.toStdString();
    body["supervisor_pin"] = supervisorPin.toStdString();
    return body;
}

std::optional<QString> approvalIdOf(const nlohmann::ordered_json &reply)
{
    if (!reply.is_object())
        return std::nullopt;
    const auto it = reply.find("id");
    // The end test must come first, because the iterator is dereferenced right after it.
    if (it == reply.end() || !(it->is_string() || it->is_number()))
        return std::nullopt;
    // An empty id could not name the approval in the caller's header.
    const std::optional<QString> id = jsonTextForm(*it);
    if (!id || id->isEmpty())
        return std::nullopt;
    return id;
}
