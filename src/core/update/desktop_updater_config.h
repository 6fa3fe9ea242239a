#pragma once

#include <QString>
#include <map>
#include <optional>

// The updater's build settings: the release keys it trusts, the production download host and
// the publisher whose Authenticode signature it expects. Only the composition root fills it.
struct DesktopUpdaterConfig {
    // Key id -> Ed25519 public key (32 bytes, base64).
    std::map<QString, QString> trustedReleaseKeys;
    // The production download host; "localhost" and "127.0.0.1" are always approved.
    QString approvedDownloadHost;
    // Hex thumbprint of the publisher's code-signing certificate; empty: not compared.
    QString expectedPublisherThumbprint;

    // The configuration of the build settings POS_RELEASE_KEY_POS_2026_01,
    // POS_APPROVED_DOWNLOAD_HOST and POS_EXPECTED_PUBLISHER_THUMBPRINT. An empty key trusts
    // nothing: such a build refuses every release.
    [[nodiscard]] static DesktopUpdaterConfig fromBuildSettings(const QString &releaseKeyPos2026_01,
                                                                const QString &approvedDownloadHost,
                                                                const QString &expectedThumbprint);
};

// The trusted public key (base64) for `keyId`, or none.
[[nodiscard]] std::optional<QString> trustedPublicKeyForKeyId(const DesktopUpdaterConfig &config,
                                                              const QString &keyId);
