/*
 * Holds the decisions of an update that need no network or service object, so each result depends
 * on the arguments and compiled-in constants alone. The updater service builds its request with
 * checkBody, turns the release's URL text into a checked QUrl and then into a local path, and
 * consults the two size functions while bytes arrive. Refusals of a URL leave as StateError.
 */
#include "core/update/desktop_update_rules.h"

#include "core/state/state_error.h"
#include "core/update/desktop_release.h"
#include "core/update/windows_installer_rules.h"

#include <QDir>

namespace desktop_update
{

nlohmann::ordered_json checkBody(const QString &deviceId, const std::optional<QString> &status,
                                 const std::optional<QString> &error)
{
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["product"] = kProduct;
    body["platform"] = kPlatform;
    body["architecture"] = kArchitecture;
    body["channel"] = kChannel;
    body["current_version"] = kCurrentVersion;
    body["device_id"] = deviceId.toStdString();
    // An absent value leaves its key out instead of sending null; a present but empty text is
    // still sent.
    if (status)
        body["install_status"] = status->toStdString();
    if (error)
        body["error_message"] = error->toStdString();
    return body;
}

QString uuidV4FromBytes(const QByteArray &sixteenBytes)
{
    Q_ASSERT(sixteenBytes.size() == 16);
    QByteArray bytes = sixteenBytes.left(16);
    // The high half of byte 6 becomes the version digit: 0xAB turns into 0x4B, so the third group
    // starts with 4.
    bytes[6] = char((quint8(bytes[6]) & 0x0F) | 0x40);
    // The top two bits of byte 8 become binary 10: 0xFF turns into 0xBF, so the fourth group
    // starts with 8, 9, a or b.
    bytes[8] = char((quint8(bytes[8]) & 0x3F) | 0x80);
    const QString hex = QString::fromLatin1(bytes.toHex());
    return hex.mid(0, 8) + u'-' + hex.mid(8, 4) + u'-' + hex.mid(12, 4) + u'-' + hex.mid(16, 4) +
           u'-' + hex.mid(20, 12);
}

bool isApprovedDownloadHost(const QString &host, const QString &approvedDownloadHost)
{
    const QString h = host.toLower();
    // Without this test an empty host would match an approved host left blank in the
    // configuration.
    if (h.isEmpty())
        return false;
    return h == approvedDownloadHost.trimmed().toLower() || h == QLatin1String("localhost") ||
           h == QLatin1String("127.0.0.1");
}

QUrl checkedInstallerUrl(const QString &installerUrl, const QString &approvedDownloadHost)
{
    const QUrl url(installerUrl, QUrl::StrictMode);
    if (!url.isValid())
        throw StateError(QStringLiteral("Invalid installer URL: ") + url.errorString());
    if (url.scheme().toLower() != QLatin1String("https"))
        throw StateError(QStringLiteral("Production updates must use HTTPS."));
    const QString host = url.host().toLower();
    if (!isApprovedDownloadHost(host, approvedDownloadHost))
        throw StateError(
            QStringLiteral("Installer host %1 is not in approved download allowlist.").arg(host));
    return url;
}

QString installerPath(const QString &temporaryDir, const QString &version, const QUrl &url)
{
    // The last segment of the encoded path, then decoded: "a%2Fb" is one segment holding a slash,
    // which the file-name rule replaces.
    const QString encoded = url.path(QUrl::FullyEncoded);
    // A path without a slash gives index -1, so mid(0) takes it whole; one ending in a slash gives
    // an empty segment.
    const QString segment =
        QUrl::fromPercentEncoding(encoded.mid(encoded.lastIndexOf(u'/') + 1).toUtf8());
    const std::string name =
        installer_rules::installerFileName(version.toStdString(), segment.toStdString());
    return QDir(temporaryDir).filePath(QString::fromStdString(name));
}

bool exceedsManifestSize(qint64 received, qint64 sizeBytes)
{
    // With a limit of 100, 100 bytes pass and 101 do not.
    return sizeBytes > 0 && received > sizeBytes;
}

double downloadProgressFraction(qint64 received, qint64 total, qint64 sizeBytes)
{
    if (total >= 1)
        return double(received) / double(total);
    // For example, total -1, 50 bytes received and a manifest size of 200 give 0.25.
    if (sizeBytes >= 1)
        return double(received) / double(sizeBytes);
    return 0.0;
}

} // namespace desktop_update
