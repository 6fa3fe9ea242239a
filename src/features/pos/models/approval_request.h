#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// What a supervisor is asked to approve: the operation on a resource, with the change proposed.
struct ApprovalRequest {
    QString reason;
    QString operation;    // "pos.discount.apply", "pos.sale.refund"
    QString resourceType; // "pos_order"
    std::optional<QString> resourceId;
    nlohmann::ordered_json proposal = nlohmann::ordered_json::object();

    friend bool operator==(const ApprovalRequest &, const ApprovalRequest &) = default;
};

// The supervisor authorization body, in this key order: operation, resource_type, resource_id
// (null when absent), proposal, reason, supervisor_pin.
[[nodiscard]] nlohmann::ordered_json supervisorAuthorizationBody(const ApprovalRequest &request,
                                                                 const QString &supervisorPin);

// The approval id of a reply: its `id` as text (a number as its decimal text); none for a reply
// that is not an object, or whose id is absent, null, empty or neither a text nor a number.
[[nodiscard]] std::optional<QString> approvalIdOf(const nlohmann::ordered_json &reply);
