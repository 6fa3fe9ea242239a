/*
 * Checks the rules that tell a barcode scanner's fast key burst from typing by hand. Key sequences
 * with relative delays are replayed through scanrules::keyEvent, which takes a buffer, an event,
 * the time and a threshold, and gives back the next buffer and perhaps a finished code. No real
 * clock or widget is involved, so each gap is exact to the millisecond.
 */
#include "features/pos/models/scan_rules.h"
#include "support/test_support.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace
{

// One key event `afterMs` after the previous one.
struct Key {
    qint64 afterMs = 0;
    QString text;
    ScanKey::Kind kind = ScanKey::Kind::Down;
    // Set for the main Enter key only; the text alone does not make a key an Enter.
    bool enter = false;
    std::optional<qint64> threshold{}; // the threshold from this key on
};

Key ch(qint64 afterMs, const char *text)
{
    return {afterMs, QString::fromUtf8(text)};
}
Key enter(qint64 afterMs)
{
    return {afterMs, QStringLiteral("\r"), ScanKey::Kind::Down, true};
}
// The numeric keypad's Enter: another key, producing a carriage return.
Key keypadEnter(qint64 afterMs)
{
    // Same text as enter(), but the enter flag stays false, and that is all that sets the two
    // apart.
    return {afterMs, QStringLiteral("\r")};
}
Key repeat(qint64 afterMs, const char *text)
{
    return {afterMs, QString::fromUtf8(text), ScanKey::Kind::Repeat};
}
Key up(qint64 afterMs, const char *text)
{
    return {afterMs, QString::fromUtf8(text), ScanKey::Kind::Up};
}
// Characters `gapMs` apart, the first `gapMs` after the previous key.
std::vector<Key> burst(const char *code, qint64 gapMs)
{
    std::vector<Key> keys;
    // Takes the code byte by byte as Latin-1, so it suits ASCII only; other characters go through
    // ch(), which reads UTF-8.
    for (const char *c = code; *c; ++c)
        keys.push_back({gapMs, QString(QLatin1Char(*c))});
    return keys;
}
std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Replays the keys from an empty buffer and collects the codes in order. The buffer from each step
// must be passed to the next, as keyEvent keeps no state of its own here.
QStringList scan(const std::vector<Key> &keys)
{
    qint64 nowMs = 5'000'000;
    qint64 threshold = scanrules::kDefaultThresholdMs;
    ScanBuffer buffer;
    QStringList codes;
    for (const Key &key : keys) {
        // Time moves on for ignored events too, so the gaps around a repeat or key-up add up: 30 +
        // 30 + 30 makes 90 ms.
        nowMs += key.afterMs;
        // Set before the event is handled, so the new threshold already judges this key's own gap,
        // and it stays for the keys after it.
        if (key.threshold)
            threshold = *key.threshold;
        ScanStep step =
            scanrules::keyEvent(buffer, {key.kind, key.enter, key.text}, nowMs, threshold);
        buffer = step.buffer;
        if (step.code)
            codes.append(*step.code);
    }
    return codes;
}

struct ScanCase {
    const char *name;
    std::vector<Key> keys;
    QStringList codes;
};

TEST(ScanRules, KeyTimingTable)
{
    // A gap restarts the code only when it is above the threshold: 60 ms keeps "AB" and gives
    // "ABC", 61 ms drops it. In the key-up case "B" comes 50 + 40 = 90 ms after "A" and Enter 90
    // ms after "B", so nothing is left to report. In the last keypad case Enter comes 100 ms after
    // "B" but 50 ms after the keypad's key, so "AB" survives.
    const std::vector<ScanCase> cases = {
        {"keys 12 ms apart, Enter 12 ms later",
         burst("4006381333931", 12) + std::vector{enter(12)},
         {"4006381333931"}},
        {"a gap of exactly the threshold keeps the code together",
         burst("AB", 12) + std::vector{ch(60, "C"), enter(12)},
         {"ABC"}},
        {"a gap one above the threshold starts over",
         burst("AB", 12) + std::vector{ch(61, "C"), ch(5, "D"), enter(12)},
         {"CD"}},
        {"space and slash inside a burst are skipped",
         burst("AB", 10) +
             std::vector{ch(10, " "), ch(10, "C"), ch(10, "/"), ch(10, "1"), enter(10)},
         {"ABC1"}},
        {"other characters are dropped without emptying the buffer",
         burst("A", 10) + std::vector{ch(10, "\xc3\xa9"), ch(10, "_"), ch(10, "ab"), ch(10, "B"),
                                      ch(10, ""), enter(10)},
         {"AB"}},
        {"Enter alone", {enter(0)}, {}},
        {"Enter after a pause longer than the threshold",
         burst("ABC", 10) + std::vector{enter(61)},
         {}},
        {"one character and a quick Enter is a scan", {ch(0, "7"), enter(30)}, {"7"}},
        {"typing by hand keeps only the last character",
         burst("ABC", 150) + std::vector{enter(20)},
         {"C"}},
        {"lower case and hyphen", burst("sku-9a", 5) + std::vector{enter(5)}, {"sku-9a"}},
        {"two scans in a row",
         burst("AB", 5) + std::vector{enter(5)} + burst("CD", 5) + std::vector{enter(5)},
         {"AB", "CD"}},
        {"a second Enter right after a scan calls nothing",
         burst("AB", 5) + std::vector{enter(5), enter(5)},
         {"AB"}},
        // Repeats neither add nor count as the previous key: "B" comes 90 ms after "A".
        {"auto-repeat of a held key adds nothing and does not touch the timing",
         {ch(0, "A"), repeat(30, "A"), repeat(30, "A"), ch(30, "B"), enter(10)},
         {"B"}},
        {"auto-repeat inside a burst",
         {ch(0, "A"), repeat(10, "A"), ch(10, "B"), enter(10)},
         {"AB"}},
        {"key-ups change nothing",
         {ch(0, "A"), up(50, "A"), ch(40, "B"), up(50, "B"), enter(40)},
         {}},
        {"the keypad's Enter is not Enter", burst("AB", 10) + std::vector{keypadEnter(10)}, {}},
        {"the keypad's Enter is a key-down for the timing",
         burst("AB", 10) + std::vector{keypadEnter(50), enter(50)},
         {"AB"}},
        {"a threshold changed mid-burst applies from the next key",
         burst("AB", 10) + std::vector{Key{90, "C", ScanKey::Kind::Down, false, 100}, enter(10)},
         {"ABC"}},
        {"a threshold of 0 needs keys at the same millisecond",
         {Key{0, "A", ScanKey::Kind::Down, false, 0}, ch(0, "B"), ch(1, "C"), enter(0)},
         {"C"}},
    };
    for (const ScanCase &c : cases)
        EXPECT_EQ(scan(c.keys), c.codes) << c.name;
}

TEST(ScanRules, ABackwardClockJumpKeepsTheBuffer)
{
    ScanBuffer buffer;
    const qint64 t0 = 5'000'000;
    buffer = scanrules::keyEvent(buffer, {ScanKey::Kind::Down, false, "A"}, t0, 60).buffer;
    buffer =
        scanrules::keyEvent(buffer, {ScanKey::Kind::Down, false, "B"}, t0 - 3'600'000, 60).buffer;
    EXPECT_EQ(buffer.characters, "AB");
    // The gap is negative, hence not above 60, but the stored time must follow the clock back.
    // Left at t0, it would make gaps negative for an hour, and no pause would end a code.
    EXPECT_EQ(buffer.lastKeyMs, t0 - 3'600'000);
}

TEST(ScanRules, IgnoredEventsGiveTheStateBack)
{
    const qint64 t0 = 5'000'000;
    const ScanBuffer buffer{"AB", t0};
    for (const auto kind : {ScanKey::Kind::Repeat, ScanKey::Kind::Up}) {
        // The Enter flag, the text and the 5000 ms gap would each affect a key-down, so an
        // unchanged buffer shows that the kind is judged first.
        const ScanStep step = scanrules::keyEvent(buffer, {kind, true, "C"}, t0 + 5000, 60);
        EXPECT_EQ(step.buffer, buffer);
        EXPECT_FALSE(step.code);
    }
}

TEST(ScanRules, ScanCharacters)
{
    for (const char *text : {"a", "z", "A", "Z", "0", "9", "-"})
        EXPECT_TRUE(scanrules::isScanCharacter(QString::fromUtf8(text))) << text;
    // The non-ASCII entries become one character each after fromUtf8, so a check of length alone
    // would let them through.
    for (const char *text :
         {"", " ", "/", "_", ".", "+", "\r", "\t", "ab", "\xc3\xa9", "\xef\xbc\x91"})
        EXPECT_FALSE(scanrules::isScanCharacter(QString::fromUtf8(text))) << text;
}

} // namespace
