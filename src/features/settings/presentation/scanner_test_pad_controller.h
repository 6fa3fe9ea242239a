#pragma once

#include "core/state/scoped_controller.h"
#include "features/settings/models/scanner_test_pad.h"

#include <QColor>
#include <QPointer>
#include <QQmlEngine>

class Clock;
class ThemePalette;

// The calibration pad's logic: times the key-downs that reach its field with the scope's clock
// and gives the verdict of each Enter against `thresholdMs`.
class ScannerTestPadController : public ScopedController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int thresholdMs READ thresholdMs WRITE setThresholdMs NOTIFY thresholdMsChanged)
    Q_PROPERTY(QString resultText READ resultText NOTIFY resultChanged)
    // Grey while awaiting, green passed, red failed, orange too short.
    Q_PROPERTY(QColor resultColor READ resultColor NOTIFY resultChanged)
    // Whether the result text is drawn in the result colour (otherwise translucent white).
    Q_PROPERTY(bool tinted READ tinted NOTIFY resultChanged)
    Q_PROPERTY(int recordedDelays READ recordedDelays NOTIFY resultChanged)
public:
    explicit ScannerTestPadController(QObject *parent = nullptr);

    int thresholdMs() const { return m_thresholdMs; }
    void setThresholdMs(int ms);
    QString resultText() const { return m_state.resultText; }
    QColor resultColor() const;
    bool tinted() const { return m_state.tone != scanpad::Tone::awaiting; }
    int recordedDelays() const { return int(m_state.delaysMs.size()); }
    const scanpad::PadState &state() const { return m_state; }

    // A key event reached the field holding `fieldText`; returns true when the field is to be
    // emptied (after an Enter). Auto-repeats are not key-downs and change nothing.
    Q_INVOKABLE bool keyPressed(int key, bool autoRepeat, const QString &fieldText);

Q_SIGNALS:
    void thresholdMsChanged();
    void resultChanged();

private:
    void onAttached(AppScope &scope) override;

    Clock *m_clock = nullptr;
    int m_thresholdMs = 60;
    scanpad::PadState m_state;
};
