#pragma once

#include "core/update/desktop_release.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

class AppScope;

// desktopUpdaterProvider (scope.get<DesktopUpdaterService>()): asks the server for releases,
// verifies a release's signed manifest, downloads, checks and starts its installer, and reports
// a finished installation. Uses the scope's HTTP client, download client, DesktopUpdaterConfig
// and platform facilities.
class DesktopUpdaterService : public QObject
{
    Q_OBJECT
public:
    using Progress = std::function<void(double fraction)>;

    static constexpr std::chrono::milliseconds kExitDelay{500};

    explicit DesktopUpdaterService(AppScope &scope);

    // POST /api/v1/desktop-updates/check. `status` and `error` are sent only when given. Throws
    // the client's HttpError, or JsonReadError for a reply without a text decision or with a
    // malformed release.
    QCoro::Task<DesktopUpdateResult> check(QString deviceId, std::optional<QString> status = {},
                                           std::optional<QString> error = {});

    // The installation id kept in "pos_device_id.txt" of the application support folder, made
    // (a UUID v4) when the file is missing or blank. The computer's host name when the file can
    // be neither read nor written (nothing is written then).
    QString getOrCreateInstallationUuid();

    // Verifies the release, downloads its installer, checks size, SHA-256 and Authenticode,
    // reports "downloaded", writes the pending-install marker, starts the installer detached and
    // ends the program: it completes only once the program was asked to end. On any failure it
    // reports "failed" with the failure's text, deletes a downloaded installer and throws the
    // failure unchanged (StateError with a fixed message for the checks).
    QCoro::Task<void> downloadAndInstall(DesktopRelease release, QString deviceId,
                                         Progress onProgress);

    // When the pending-install marker names the running version: reports "installed", then
    // deletes the marker. A marker of another version is left alone; a failed report leaves the
    // marker and throws.
    QCoro::Task<void> reportCompletedInstallation(QString deviceId);

    // Runs the Authenticode check on `installerPath`; throws StateError when it refuses.
    QCoro::Task<void> verifyWindowsPublisher(QString installerPath);

    QString installationIdPath() const;
    QString pendingUpdateMarkerPath() const;

private:
    QCoro::Task<void> install(DesktopRelease release, QString deviceId, Progress onProgress,
                              std::optional<QString> *installerPath);

    AppScope &m_scope;
};
