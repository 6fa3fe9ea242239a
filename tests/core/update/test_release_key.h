#pragma once

#include "core/update/desktop_release.h"

#include <QByteArray>
#include <QString>
#include <memory>

// An Ed25519 key made for one test, to sign manifests the test shapes itself.
class TestReleaseKey
{
public:
    TestReleaseKey();
    ~TestReleaseKey();

    QString publicKeyBase64() const;
    QByteArray sign(const QByteArray &message) const;
    // The release with its canonical manifest signed under `keyId`.
    DesktopRelease signedRelease(DesktopRelease release,
                                 const QString &keyId = QStringLiteral("pos-2026-01")) const;

private:
    struct Key;
    std::unique_ptr<Key> m_key;
};
