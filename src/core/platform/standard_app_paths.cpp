/*
 * Answers path queries from QStandardPaths, asking for each directory to be created before its
 * path is returned, and takes the host name from QSysInfo. The operating system name is settled at
 * compile time, not detected while running.
 */
#include "core/platform/standard_app_paths.h"

#include <QDir>
#include <QStandardPaths>
#include <QSysInfo>

namespace
{
QString ensured(const QString &path)
{
    QDir().mkpath(path);
    return QDir::cleanPath(path);
}
} // namespace

QString StandardAppPaths::applicationSupportDir() const
{
    return ensured(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QString StandardAppPaths::temporaryDir() const
{
    return ensured(QStandardPaths::writableLocation(QStandardPaths::TempLocation));
}

QString StandardAppPaths::databaseDir() const
{
    // On Windows this location is local to the machine, unlike the roaming one behind
    // applicationSupportDir().
    return ensured(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
                   QStringLiteral("/databases"));
}

QString StandardAppPaths::hostName() const
{
    return QSysInfo::machineHostName();
}

QString StandardAppPaths::operatingSystem() const
{
    return currentOperatingSystem();
}

QString StandardAppPaths::currentOperatingSystem()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("windows");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macos");
#else
    // Any target other than Windows and macOS ends up here.
    return QStringLiteral("linux");
#endif
}
