#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <nlohmann/json.hpp>
#include <optional>

// Pure steps of the update check and the installer download.
namespace desktop_update
{

// The body of an update check: this terminal's constants and `device_id`, then
// `install_status` and `error_message` only when given.
[[nodiscard]] nlohmann::ordered_json checkBody(const QString &deviceId,
                                               const std::optional<QString> &status,
                                               const std::optional<QString> &error);

// A version 4 UUID (RFC 4122 variant) from 16 random bytes, lower-case 8-4-4-4-12.
[[nodiscard]] QString uuidV4FromBytes(const QByteArray &sixteenBytes);

// Whether the installer may come from `host` (compared in lower case): the configured production
// host, "localhost" or "127.0.0.1". An empty host is never approved.
[[nodiscard]] bool isApprovedDownloadHost(const QString &host, const QString &approvedDownloadHost);

// Throws StateError unless `installerUrl` is an https URL on an approved host; returns it parsed.
[[nodiscard]] QUrl checkedInstallerUrl(const QString &installerUrl,
                                       const QString &approvedDownloadHost);

// Where the installer of `version` from `url` is kept: one entry of `temporaryDir`.
[[nodiscard]] QString installerPath(const QString &temporaryDir, const QString &version,
                                    const QUrl &url);

// Whether `received` bytes break the manifest's size limit (none when `sizeBytes` is 0 or less).
[[nodiscard]] bool exceedsManifestSize(qint64 received, qint64 sizeBytes);

// Download progress 0..1: of the announced total (`total` below 1: none announced), else of the
// manifest size, else 0.
[[nodiscard]] double downloadProgressFraction(qint64 received, qint64 total, qint64 sizeBytes);

} // namespace desktop_update
