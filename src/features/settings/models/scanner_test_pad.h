#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// The calibration pad's measurement: the gaps between key-downs, and the verdict on Enter
// whether that input would pass as a scanner burst under a threshold. It only reports.
namespace scanpad
{

enum class Tone { awaiting, passed, failed, tooShort };

struct PadState {
    QList<qint64> delaysMs;
    std::optional<QDateTime> lastKeyTime;
    QString resultText = QStringLiteral("Awaiting scan...");
    Tone tone = Tone::awaiting;
    friend bool operator==(const PadState &, const PadState &) = default;
};

struct KeyOutcome {
    PadState state;
    // Enter was handled: the field is emptied.
    bool clearField = false;
};

// One key-down at `now`; `isEnter` for the Enter key, `fieldText` what the field holds then.
[[nodiscard]] KeyOutcome keyDown(const PadState &state, const QDateTime &now, bool isEnter,
                                 const QString &fieldText, int thresholdMs);

// "12.3ms": the average with one decimal.
[[nodiscard]] QString averageText(double averageMs);

} // namespace scanpad
