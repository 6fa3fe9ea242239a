/*
 * Builds each folder path under one temporary root and creates the folder on request.
 */
#include "core/platform/fakes/fake_app_paths.h"

#include <QDir>

FakeAppPaths::FakeAppPaths()
{
    Q_ASSERT(m_root.isValid());
}

QString FakeAppPaths::sub(const QString &name) const
{
    const QString path = m_root.path() + QLatin1Char('/') + name;
    // mkpath also succeeds when the folder exists, so repeated calls return the same path.
    QDir().mkpath(path);
    return path;
}

QString FakeAppPaths::applicationSupportDir() const
{
    return sub(QStringLiteral("support"));
}
QString FakeAppPaths::temporaryDir() const
{
    return sub(QStringLiteral("tmp"));
}
QString FakeAppPaths::databaseDir() const
{
    return sub(QStringLiteral("databases"));
}
