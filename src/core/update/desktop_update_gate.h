#pragma once

#include "core/update/desktop_release.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

class AppScope;
class ClockTimer;

// Offers the releases the server announces to this register: asks once the first frame is on
// screen and then every 4 hours, and holds the state of the one update dialog (QML singleton
// `UpdateGate`; the window shows `UpdateDialog.qml` while `dialogOpen`). Check failures are
// silent; the next tick tries again.
class DesktopUpdateGate : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool dialogOpen READ dialogOpen NOTIFY changed)
    Q_PROPERTY(bool required READ required NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString versionText READ versionText NOTIFY changed)
    Q_PROPERTY(QString releaseNotes READ releaseNotes NOTIFY changed)
    Q_PROPERTY(bool downloading READ downloading NOTIFY changed)
    Q_PROPERTY(double progress READ progressValue NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool canPostpone READ canPostpone NOTIFY changed)
public:
    static constexpr std::chrono::milliseconds kCheckInterval = std::chrono::hours(4);

    explicit DesktopUpdateGate(AppScope &scope);
    ~DesktopUpdateGate() override;

    // Runs the first check now and every kCheckInterval after it (the scope's clock). Once.
    void start();
    // One check: report a finished installation, ask the server, open the dialog for a release
    // unless one is open. Never throws.
    QCoro::Task<> check();

    bool dialogOpen() const { return m_offer.has_value(); }
    bool required() const { return m_offer && m_offer->required(); }
    QString title() const;
    QString versionText() const;
    QString releaseNotes() const;
    bool downloading() const { return m_downloading; }
    std::optional<double> progress() const { return m_progress; }
    double progressValue() const { return m_progress.value_or(-1); } // -1: no download runs
    QString errorText() const { return m_errorText; }
    // "Later", Escape, the back action and a click outside close the dialog only then.
    bool canPostpone() const { return dialogOpen() && !required() && !m_downloading; }

    // "Download and install": verifies, downloads and starts the installer; the program ends on
    // success. A failure is shown in the dialog, which stays open for another try.
    Q_INVOKABLE void install();
    // Closes the dialog when allowed; returns whether it closed.
    Q_INVOKABLE bool postpone();

    // The text a failed installation shows: "Bad state: <message>" for the updater's refusals.
    static QString failureText(const std::exception_ptr &failure);

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> runInstall();

    AppScope &m_scope;
    std::unique_ptr<ClockTimer> m_timer;
    std::optional<DesktopUpdateResult> m_offer;
    QString m_installationId;
    bool m_downloading = false;
    std::optional<double> m_progress;
    QString m_errorText;
};
