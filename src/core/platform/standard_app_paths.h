#pragma once

#include "core/platform/app_paths.h"

// AppPaths on QStandardPaths and QSysInfo.
class StandardAppPaths : public AppPaths
{
public:
    QString applicationSupportDir() const override;
    QString temporaryDir() const override;
    QString databaseDir() const override;
    QString hostName() const override;
    QString operatingSystem() const override;

    // The operating system name this build runs on.
    static QString currentOperatingSystem();
};
