/*
 * Carries an update from the server's answer to the running installer, and reports the outcome on
 * the next run. downloadAndInstall wraps install, which does the work in a fixed order, and adds
 * the failure report and the clean-up. The pending-update marker links two runs of the program:
 * install writes the version there, and reportCompletedInstallation later compares it with the
 * running version. The methods are coroutines, so this object can be destroyed while one is
 * suspended; those that need it afterwards hold a QPointer and test it after waiting.
 */
#include "core/update/desktop_updater_service.h"

#include "core/api/download_client.h"
#include "core/api/http_cancel_token.h"
#include "core/api/http_client.h"
#include "core/platform/app_paths.h"
#include "core/platform/clock.h"
#include "core/platform/process_launcher.h"
#include "core/platform/secure_random.h"
#include "core/state/app_scope.h"
#include "core/state/error_text.h"
#include "core/state/state_error.h"
#include "core/update/desktop_update_rules.h"
#include "core/update/desktop_updater_config.h"
#include "core/update/release_verification.h"
#include "core/update/windows_installer_rules.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <memory>

using namespace desktop_update;

namespace
{

const QString kCheckPath = QStringLiteral("/api/v1/desktop-updates/check");
const QString kInstallationIdFile = QStringLiteral("pos_device_id.txt");
const QString kPendingUpdateFile = QStringLiteral("pos_pending_update.txt");

// The rules work on UTF-8 std::string; decoding it as UTF-8 here keeps a path with non-ASCII
// letters intact.
QStringList qtStrings(const std::vector<std::string> &texts)
{
    QStringList out;
    for (const auto &t : texts)
        out << QString::fromStdString(t);
    return out;
}

// Replaces `path` with `text` in one step, on disk before it returns. False when that failed.
bool writeFileDurably(const QString &path, const QString &text)
{
    // QSaveFile writes to a temporary file beside the target, so the old content stays in place
    // until commit.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size()) {
        // After a short write the temporary file is dropped and the previous file stays as it was.
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// The whole file as UTF-8 text without surrounding blanks; throws StateError when it cannot be
// read.
QString readTrimmed(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw StateError(QStringLiteral("Cannot read %1: %2")
                             .arg(QDir::toNativeSeparators(path), file.errorString()));
    return QString::fromUtf8(file.readAll()).trimmed();
}

QString sha256HexOfFile(const QString &path)
{
    QFile file(path);
    // The file is fed to the hash through the device, so a large installer is not loaded into
    // memory as one block. The result is lower-case hex, which matters to whoever compares it.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        throw StateError(QStringLiteral("Cannot read the downloaded installer: ") +
                         file.errorString());
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace

DesktopUpdaterService::DesktopUpdaterService(AppScope &scope) : m_scope(scope) {}

QString DesktopUpdaterService::installationIdPath() const
{
    return QDir(m_scope.get<AppPaths>().applicationSupportDir()).filePath(kInstallationIdFile);
}

QString DesktopUpdaterService::pendingUpdateMarkerPath() const
{
    return QDir(m_scope.get<AppPaths>().applicationSupportDir()).filePath(kPendingUpdateFile);
}

// The arguments are taken by value because the coroutine's frame must own them across the wait.
// After the reply arrives only locals are used, so no QPointer is needed here.
QCoro::Task<DesktopUpdateResult> DesktopUpdaterService::check(QString deviceId,
                                                              std::optional<QString> status,
                                                              std::optional<QString> error)
{
    const nlohmann::ordered_json body = checkBody(deviceId, status, error);
    auto request = m_scope.get<HttpClient>().post(kCheckPath, body);
    const nlohmann::ordered_json reply = co_await std::move(request);
    co_return DesktopUpdateResult::fromJson(reply);
}

QString DesktopUpdaterService::getOrCreateInstallationUuid()
{
    AppPaths &paths = m_scope.get<AppPaths>();
    // A stored id that exists but cannot be read makes readTrimmed throw and ends in the host
    // name, so an unreadable file is not overwritten with a new id.
    try {
        const QString path = installationIdPath();
        if (QFileInfo::exists(path)) {
            const QString stored = readTrimmed(path);
            if (!stored.isEmpty())
                return stored;
        }
        const QString id = uuidV4FromBytes(m_scope.get<SecureRandom>().bytes(16));
        // A new id is handed out only once it is on disk. Otherwise each start would present a
        // different id, while the host name normally stays the same.
        if (!writeFileDurably(path, id))
            return paths.hostName();
        return id;
    } catch (...) {
        return paths.hostName();
    }
}

QCoro::Task<void> DesktopUpdaterService::reportCompletedInstallation(QString deviceId)
{
    const QString marker = pendingUpdateMarkerPath();
    if (!QFileInfo::exists(marker))
        co_return;
    // The marker is written before the installer starts, so its presence proves only an attempt. A
    // marker of 1.4.0 while 1.3.0 is still running means the installation has not taken effect,
    // and nothing is reported.
    if (readTrimmed(marker) != QLatin1String(kCurrentVersion))
        co_return;
    auto report = check(deviceId, QStringLiteral("installed"));
    co_await std::move(report);
    // Removal comes after the report, because a marker deleted first would lose the report if the
    // request failed. The path is a local, so this works even if the service is gone by now.
    QFile::remove(marker);
}

QCoro::Task<void> DesktopUpdaterService::verifyWindowsPublisher(QString installerPath)
{
    QPointer<DesktopUpdaterService> self(this);
    QMap<QString, QString> environment;
    // The path travels in the environment, under the name the script reads, and not in the
    // arguments.
    environment.insert(QString::fromLatin1(installer_rules::kInstallerPathVariable),
                       QDir::toNativeSeparators(installerPath));
    auto run = m_scope.get<ProcessLauncher>().run(
        QString::fromLatin1(installer_rules::kPowerShellProgram),
        qtStrings(installer_rules::authenticodeArguments()), environment);
    const ProcessResult result = co_await std::move(run);
    // The scope is reached through this object, so the test must come before the configuration is
    // read below.
    if (!self)
        throw StateError(QStringLiteral("The updater was closed."));
    // The verdict rests on the printed text alone. A run that prints nothing yields an empty
    // status, which is refused.
    const auto verdict = installer_rules::authenticodeFailure(
        installer_rules::parseAuthenticodeOutput(result.standardOutput.toStdString()),
        m_scope.get<DesktopUpdaterConfig>().expectedPublisherThumbprint.toStdString());
    if (verdict)
        throw StateError(QString::fromStdString(*verdict));
}

QCoro::Task<void> DesktopUpdaterService::downloadAndInstall(DesktopRelease release,
                                                            QString deviceId, Progress onProgress)
{
    QPointer<DesktopUpdaterService> self(this);
    // install fills this through a pointer. It lives in this coroutine's frame, which stays alive
    // while install is awaited.
    std::optional<QString> installer;
    std::exception_ptr failure;
    try {
        auto steps = install(release, deviceId, onProgress, &installer);
        co_await std::move(steps);
        // Success leaves here, so the clean-up below is skipped and the package stays on disk for
        // the installer that is using it.
        co_return;
    } catch (...) {
        // The exception is only stored here, since C++ does not allow co_await inside a catch
        // handler and the report below has to wait.
        failure = std::current_exception();
    }

    if (self) {
        try {
            auto report = check(deviceId, QStringLiteral("failed"), errorText(failure));
            co_await std::move(report);
        } catch (...) {
            // The failure itself is what the caller must hear about.
        }
    }
    // The path is set only after the URL and the manifest have been accepted, so an earlier
    // refusal deletes nothing.
    if (installer && QFileInfo::exists(*installer))
        QFile::remove(*installer);
    std::rethrow_exception(failure);
}

QCoro::Task<void> DesktopUpdaterService::install(DesktopRelease release, QString deviceId,
                                                 Progress onProgress,
                                                 std::optional<QString> *installerPath)
{
    QPointer<DesktopUpdaterService> self(this);
    // To be called after each wait and before the next use of a member; it turns a destroyed
    // service into an ordinary failure.
    const auto stopIfClosed = [&self] {
        if (!self)
            throw StateError(QStringLiteral("The updater was closed."));
    };
    const DesktopUpdaterConfig &config = m_scope.get<DesktopUpdaterConfig>();

    const QString temporaryDir = m_scope.get<AppPaths>().temporaryDir();
    // Both checks come before the transfer, so a refused host or signature costs no download.
    const QUrl url = checkedInstallerUrl(release.installerUrl, config.approvedDownloadHost);
    verifyReleaseManifest(release, config);

    // The qualified name is needed because the parameter installerPath hides the function.
    const QString path = desktop_update::installerPath(temporaryDir, release.version, url);
    *installerPath = path;

    // The size limit holds while bytes arrive: the first report beyond it cancels the transfer.
    const qint64 sizeBytes = release.sizeBytes;
    // Shared ownership lets every copy of the callback and this coroutine see the same flag.
    auto exceeded = std::make_shared<bool>(false);
    HttpCancelToken cancel;
    DownloadClient::Progress progress = [exceeded, cancel, sizeBytes,
                                         onProgress](qint64 received, qint64 total) mutable {
        // Reports that still arrive after the cancellation are dropped and do not reach the
        // caller's progress.
        if (*exceeded)
            return;
        if (exceedsManifestSize(received, sizeBytes)) {
            *exceeded = true;
            cancel.cancel();
            return;
        }
        if (onProgress)
            onProgress(downloadProgressFraction(received, total, sizeBytes));
    };
    std::exception_ptr downloadFailure;
    try {
        auto download = m_scope.get<DownloadClient>().downloadToFile(url, path, progress, cancel);
        co_await std::move(download);
    } catch (...) {
        // The error is kept until the cause is known, since a cancelled transfer can end in an
        // exception too.
        downloadFailure = std::current_exception();
    }
    stopIfClosed();
    // The size limit is tested before the stored error, so the caller hears about the limit and
    // not about the cancellation it caused.
    if (*exceeded)
        throw StateError(
            QStringLiteral("Downloaded installer size exceeded release manifest size limit."));
    if (downloadFailure)
        std::rethrow_exception(downloadFailure);

    // Catches the opposite case as well: 990 bytes on disk for a manifest size of 1000 never broke
    // the limit but are refused here. With a size of 0 or less, only the checksum decides.
    if (sizeBytes > 0 && QFileInfo(path).size() != sizeBytes)
        throw StateError(
            QStringLiteral("Downloaded installer size does not match the release manifest."));
    // The computed hash is lower case, so a manifest checksum in upper case must be lowered to
    // match.
    if (sha256HexOfFile(path) != release.checksumSha256.toLower())
        throw StateError(QStringLiteral("Installer checksum verification failed."));

    auto publisher = verifyWindowsPublisher(path);
    co_await std::move(publisher);
    stopIfClosed();

    // This report is awaited and its errors are not caught, so a failed request stops the update
    // before the installer starts.
    auto downloaded = check(deviceId, QStringLiteral("downloaded"));
    co_await std::move(downloaded);
    stopIfClosed();

    // Must precede the start of the installer: this program is about to end, and the next run has
    // only the marker to learn from.
    if (!writeFileDurably(pendingUpdateMarkerPath(), release.version))
        throw StateError(QStringLiteral("Cannot write the pending update marker."));
    ProcessLauncher &launcher = m_scope.get<ProcessLauncher>();
    launcher.startDetached(QString::fromLatin1(installer_rules::kMsiexecProgram),
                           qtStrings(installer_rules::installerArguments(
                               QDir::toNativeSeparators(path).toStdString())));

    auto pause = m_scope.get<Clock>().sleepFor(kExitDelay);
    co_await std::move(pause);
    stopIfClosed();
    launcher.exitProgram(0);
}
