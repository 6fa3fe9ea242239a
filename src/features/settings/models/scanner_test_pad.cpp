/*
 * Collects the gaps between key-downs and, on Enter, judges their average against the threshold.
 * The caller must keep the returned state and pass it to the next call.
 */
#include "features/settings/models/scanner_test_pad.h"

#include "core/format/money_text.h"

namespace scanpad
{

QString averageText(double averageMs)
{
    return fixedDecimalText(averageMs, 1) + QStringLiteral("ms");
}

KeyOutcome keyDown(const PadState &state, const QDateTime &now, bool isEnter,
                   const QString &fieldText, int thresholdMs)
{
    PadState next = state;
    // The first key only starts the clock; Enter's own gap counts too.
    if (next.lastKeyTime)
        next.delaysMs.append(next.lastKeyTime->msecsTo(now));
    next.lastKeyTime = now;
    if (!isEnter)
        return {next, false};

    if (next.delaysMs.isEmpty()) {
        // Enter first since the last result: nothing measured, and nothing forgotten either.
        next.resultText = QStringLiteral("Input too short to calibrate.");
        next.tone = Tone::tooShort;
        return {next, true};
    }

    qint64 sum = 0;
    for (qint64 d : next.delaysMs)
        sum += d;
    const double average = double(sum) / double(next.delaysMs.size());
    // The limit is inclusive: gaps of 10, 20 and 30 average 20.0 and pass a threshold of 20.
    const bool passed = average <= double(thresholdMs);
    next.resultText = QStringLiteral("Result: ") + fieldText + QStringLiteral("\nAverage Delay: ") +
                      averageText(average) + QStringLiteral("\nStatus: ") +
                      (passed ? QStringLiteral("PASSED (Hardware Scanner)")
                              : QStringLiteral("FAILED (Emulated human manual typing)"));
    next.tone = passed ? Tone::passed : Tone::failed;
    next.delaysMs.clear();
    // Without this reset, the pause before the next scan would count as a gap.
    next.lastKeyTime.reset();
    return {next, true};
}

} // namespace scanpad
