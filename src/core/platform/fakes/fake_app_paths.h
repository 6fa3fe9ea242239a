/*
 * Gives tests real folders on disk together with a made-up machine identity.
 */
#pragma once

#include "core/platform/app_paths.h"

#include <QTemporaryDir>

// AppPaths inside a fresh temporary folder, removed with the fake.
class FakeAppPaths : public AppPaths
{
public:
    FakeAppPaths();

    QString applicationSupportDir() const override;
    QString temporaryDir() const override;
    QString databaseDir() const override;
    QString hostName() const override { return m_hostName; }
    QString operatingSystem() const override { return m_os; }

    QString root() const { return m_root.path(); }
    // Public so that a test can change what hostName() returns; m_os does the same for
    // operatingSystem().
    QString m_hostName = QStringLiteral("till-01");
    QString m_os = QStringLiteral("windows");

private:
    QString sub(const QString &name) const;
    // Its destructor deletes the folder, so paths handed out must not be used after this object is
    // gone.
    QTemporaryDir m_root;
};
