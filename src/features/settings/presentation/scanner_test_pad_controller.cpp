/*
 * Feeds key events into scanpad::keyDown and publishes the state it returns as text, colour and
 * delay count. That state is stored and handed back with the next key-down, so the sequence of
 * calls carries the measurement. Keys are ignored until onAttached has supplied the clock.
 */
#include "features/settings/presentation/scanner_test_pad_controller.h"

#include "core/platform/clock.h"
#include "core/state/app_scope.h"
#include "core/theme/app_theme.h"

ScannerTestPadController::ScannerTestPadController(QObject *parent) : ScopedController(parent) {}

void ScannerTestPadController::onAttached(AppScope &scope)
{
    m_clock = &scope.get<Clock>();
}

void ScannerTestPadController::setThresholdMs(int ms)
{
    // A new threshold judges the next Enter; the result shown stays.
    if (ms == m_thresholdMs)
        return;
    m_thresholdMs = ms;
    Q_EMIT thresholdMsChanged();
}

QColor ScannerTestPadController::resultColor() const
{
    switch (m_state.tone) {
    case scanpad::Tone::passed:
        return AppTheme::successColor();
    case scanpad::Tone::failed:
        return AppTheme::destructiveColor();
    case scanpad::Tone::tooShort:
        return AppTheme::warningColor();
    case scanpad::Tone::awaiting:
        break;
    }
    // Reached for awaiting, the one tone that breaks out of the switch.
    return QColor(0x9E, 0x9E, 0x9E); // grey
}

bool ScannerTestPadController::keyPressed(int key, bool autoRepeat, const QString &fieldText)
{
    if (autoRepeat || !scope() || !m_clock)
        return false;
    // The main Enter key only; the keypad's Enter counts as any other key, as for the scanner.
    const auto outcome =
        scanpad::keyDown(m_state, m_clock->now(), key == Qt::Key_Return, fieldText, m_thresholdMs);
    // Compares what the properties show: text, tone and the number of delays. The new state is
    // stored regardless, so a difference elsewhere in it raises no signal.
    const bool changed = outcome.state.resultText != m_state.resultText ||
                         outcome.state.tone != m_state.tone ||
                         outcome.state.delaysMs.size() != m_state.delaysMs.size();
    m_state = outcome.state;
    if (changed || outcome.clearField)
        Q_EMIT resultChanged();
    return outcome.clearField;
}
