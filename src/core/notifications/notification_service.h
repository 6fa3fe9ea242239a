#pragma once

#include "core/notifications/core_notification.h"

#include <QCoroTask>
#include <QList>
#include <QString>

class AppScope;
class HttpClient;

// notificationServiceProvider: the inbox requests over the shared HTTP client. Failures throw
// ApiException (the operator's text) or JsonReadError.
class NotificationService
{
public:
    explicit NotificationService(AppScope &scope);

    // The inbox without dismissed entries, in server order.
    QCoro::Task<QList<CoreNotification>> inbox();
    QCoro::Task<> markRead(QString id);
    QCoro::Task<> dismiss(QString id);

private:
    QCoro::Task<> postAction(QString id, QString action);

    HttpClient &m_client;
};
