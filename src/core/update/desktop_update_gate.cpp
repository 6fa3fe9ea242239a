/*
 * Asks for releases on a timer and carries one offer from the check to its installation or
 * postponement. check fills m_offer, whose presence opens the dialog; install and postpone then
 * act on it, and changed() announces each new state for all properties at once. The gate may be
 * destroyed while a coroutine waits, so both hold a QPointer and test it before touching members
 * again.
 */
#include "core/update/desktop_update_gate.h"

#include "core/platform/clock.h"
#include "core/state/app_scope.h"
#include "core/state/error_text.h"
#include "core/state/start_detached.h"
#include "core/state/state_error.h"
#include "core/update/desktop_updater_service.h"

#include <QDebug>
#include <QPointer>

DesktopUpdateGate::DesktopUpdateGate(AppScope &scope) : m_scope(scope) {}

// Defined here because the header only declares ClockTimer, and unique_ptr needs the complete type
// to delete it.
DesktopUpdateGate::~DesktopUpdateGate() = default;

void DesktopUpdateGate::start()
{
    // The timer doubles as the mark that start has already run.
    if (m_timer)
        return;
    m_timer = m_scope.get<Clock>().startTimer(kCheckInterval, true, [this] {
        startDetached(check(), QStringLiteral("Update check failed"));
    });
    startDetached(check(), QStringLiteral("Update check failed"));
}

QCoro::Task<> DesktopUpdateGate::check()
{
    QPointer<DesktopUpdateGate> self(this);
    try {
        DesktopUpdaterService &updater = m_scope.get<DesktopUpdaterService>();
        const QString id = updater.getOrCreateInstallationUuid();
        // An exception here ends the whole check, so the server is not asked for a release until a
        // later tick.
        co_await updater.reportCompletedInstallation(id);
        if (!self)
            co_return;
        DesktopUpdateResult result = co_await updater.check(id);
        // The dialog is tested after the waits, since another check may have opened it meanwhile;
        // an offer on screen, perhaps already downloading, must not be replaced.
        if (!self || !result.release || self->dialogOpen())
            co_return;
        qDebug().noquote() << QStringLiteral("Update %1 offered (%2)")
                                  .arg(result.release->version, result.decision);
        // Kept with the offer so that install uses the same id the server was asked with.
        self->m_installationId = id;
        self->m_offer = std::move(result);
        self->m_downloading = false;
        self->m_progress.reset();
        self->m_errorText.clear();
        Q_EMIT self->changed();
    } catch (...) {
        // Silent by design: no network or a refusal now, another try at the next tick.
        qDebug().noquote() << "Update check failed: " + ::errorText(std::current_exception());
    }
}

QString DesktopUpdateGate::title() const
{
    return required() ? QStringLiteral("POS update required")
                      : QStringLiteral("POS update available");
}

QString DesktopUpdateGate::versionText() const
{
    if (!m_offer || !m_offer->release)
        return {};
    return QStringLiteral("Version ") + m_offer->release->version +
           QStringLiteral(" is ready to install.");
}

QString DesktopUpdateGate::releaseNotes() const
{
    if (!m_offer || !m_offer->release)
        return {};
    return m_offer->release->releaseNotes.value_or(QString());
}

void DesktopUpdateGate::install()
{
    if (!dialogOpen() || m_downloading)
        return;
    // Set before the coroutine starts: it blocks a second install, forbids postponing and lets
    // progress reports through.
    m_downloading = true;
    m_progress = 0.0;
    m_errorText.clear();
    Q_EMIT changed();
    startDetached(runInstall(), QStringLiteral("Update installation failed"));
}

QCoro::Task<> DesktopUpdateGate::runInstall()
{
    QPointer<DesktopUpdateGate> self(this);
    // A copy, because the offer belongs to the gate and may go with it during the download.
    // Dereferencing holds since check stores only offers that have a release.
    const DesktopRelease release = *m_offer->release;
    DesktopUpdaterService::Progress onProgress = [self](double fraction) {
        // Drops reports that arrive after a failure has ended the download.
        if (self && self->m_downloading) {
            self->m_progress = fraction;
            Q_EMIT self->changed();
        }
    };
    QString failure;
    try {
        auto job = m_scope.get<DesktopUpdaterService>().downloadAndInstall(
            release, m_installationId, std::move(onProgress));
        co_await std::move(job);
        // m_downloading stays true, so the dialog remains locked until the program exits.
        co_return; // the program is ending
    } catch (...) {
        failure = failureText(std::current_exception());
    }
    qDebug().noquote() << "Update installation failed: " + failure;
    if (!self || !self->dialogOpen())
        co_return;
    // The offer is kept, so the dialog stays open and install can run again.
    self->m_downloading = false;
    self->m_progress.reset();
    self->m_errorText = failure;
    Q_EMIT self->changed();
}

bool DesktopUpdateGate::postpone()
{
    if (!canPostpone())
        return false;
    qDebug().noquote() << QStringLiteral("Update %1 postponed").arg(m_offer->release->version);
    // Closes the dialog. The postponed version is not remembered, so a later check can offer it
    // again.
    m_offer.reset();
    m_errorText.clear();
    Q_EMIT changed();
    return true;
}

QString DesktopUpdateGate::failureText(const std::exception_ptr &failure)
{
    try {
        // Rethrowing is how the stored exception's type is recovered; `failure` must not be null.
        std::rethrow_exception(failure);
    } catch (const StateError &error) {
        return QStringLiteral("Bad state: ") + error.message();
    } catch (...) {
        // The leading :: picks the free function; inside the class the plain name finds the
        // errorText() getter.
        return ::errorText(std::current_exception());
    }
}
