#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// What the scanner listener keeps between key events: the characters of the scan in progress
// and when the previous key went down, in milliseconds on the key events' clock (none before the
// first).
struct ScanBuffer {
    QString characters;
    std::optional<qint64> lastKeyMs;

    friend bool operator==(const ScanBuffer &, const ScanBuffer &) = default;
};

// One key event as the scan rule sees it.
struct ScanKey {
    enum class Kind { Down, Repeat, Up };
    Kind kind = Kind::Down;
    // The main Enter key (the numeric keypad's Enter is another key).
    bool enter = false;
    // The characters the key produced.
    QString text;
};

// The buffer after a key, and the code it completed, if any.
struct ScanStep {
    ScanBuffer buffer;
    std::optional<QString> code;
};

// Telling a scanner's burst from typing by the gap between key-downs, as pure functions.
namespace scanrules
{

// The largest gap, in milliseconds, between two key-downs of one scan, unless set otherwise.
inline constexpr int kDefaultThresholdMs = 60;

// One key event typed at `nowMs` with the gap threshold `thresholdMs`. Only key-downs count
// (auto-repeat and key-up change nothing). A gap above the threshold empties the buffer first;
// every key-down becomes the last key time. One ASCII letter, digit or hyphen is appended; other
// characters are dropped. Enter ends the scan: the buffer, trimmed, is the code when not empty, and
// the buffer empties.
[[nodiscard]] ScanStep keyEvent(ScanBuffer buffer, const ScanKey &key, qint64 nowMs,
                                qint64 thresholdMs);

// Whether `text` is one character a scan may hold.
[[nodiscard]] bool isScanCharacter(const QString &text);

} // namespace scanrules
