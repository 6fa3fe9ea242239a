#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

// The platform's way to hand a file to the user.
class ShareService
{
public:
    virtual ~ShareService() = default;

    // Offers `bytes` as a file named `fileName`; completes when the user is done (saved or
    // cancelled). A failure to write throws.
    virtual QCoro::Task<> shareFile(QByteArray bytes, QString fileName) = 0;
};
