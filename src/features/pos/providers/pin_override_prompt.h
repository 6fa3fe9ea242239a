#pragma once

#include "features/pos/models/approval_request.h"
#include "features/pos/providers/approval_prompt.h"

#include <QObject>
#include <optional>

class AppScope;

// The program's approval prompt: hands each request to the supervisor PIN dialog that serves
// prompts (PinOverrideDialog with `servesPrompts`) and yields what the dialog ends with. One
// request at a time; a request while another is open, or while no dialog serves, gets none.
class PinOverridePrompt : public QObject, public ApprovalPrompt
{
    Q_OBJECT
public:
    explicit PinOverridePrompt(AppScope &scope);

    QCoro::Task<std::optional<QString>> requestApproval(QString reason, QString operation,
                                                        QString resourceType,
                                                        std::optional<QString> resourceId,
                                                        nlohmann::ordered_json proposal) override;

    // The request being shown, if any.
    const std::optional<ApprovalRequest> &pending() const { return m_pending; }

    // A dialog starts or stops serving requests; stopping ends an open request without a result.
    void addServer();
    void removeServer();
    // The dialog closed: with the approval id, or none.
    void finish(std::optional<QString> approvalId);

Q_SIGNALS:
    // A request is pending; the serving dialog shows it.
    void requested();
    // The pending request ended (its result is taken by the waiting caller).
    void finished(quint64 serial);

private:
    std::optional<ApprovalRequest> m_pending;
    std::optional<QString> m_result;
    quint64 m_serial = 0;
    int m_servers = 0;
};
