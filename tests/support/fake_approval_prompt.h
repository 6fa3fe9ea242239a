#pragma once

#include "features/pos/models/approval_request.h"
#include "features/pos/providers/approval_prompt.h"

#include <QList>
#include <gtest/gtest.h>
#include <optional>

// An approval prompt for tests of the callers (checkout, returns): it records each request and
// answers with the next queued result; a request with nothing queued fails the test.
// Give it with scope.provide<ApprovalPrompt>(std::make_unique<FakeApprovalPrompt>()).
class FakeApprovalPrompt : public ApprovalPrompt
{
public:
    // Queues the answer to the next request: an approval id, or none (cancelled).
    void answer(std::optional<QString> approvalId) { m_answers.append(std::move(approvalId)); }

    const QList<ApprovalRequest> &requests() const { return m_requests; }

    QCoro::Task<std::optional<QString>> requestApproval(QString reason, QString operation,
                                                        QString resourceType,
                                                        std::optional<QString> resourceId,
                                                        nlohmann::ordered_json proposal) override
    {
        m_requests.append({std::move(reason), std::move(operation), std::move(resourceType),
                           std::move(resourceId), std::move(proposal)});
        if (m_answers.isEmpty()) {
            ADD_FAILURE() << "unexpected approval request";
            co_return std::nullopt;
        }
        co_return m_answers.takeFirst();
    }

private:
    QList<std::optional<QString>> m_answers;
    QList<ApprovalRequest> m_requests;
};
