// Key sequences as a barcode scanner (or a person) types them: the register's scan rules and the
// settings' scanner test pad. Every three bytes are one key: flags (bit 0 enter, bits 1-2
// down/repeat/up), the character, and the milliseconds since the key before.
#include "features/pos/models/scan_rules.h"
#include "features/settings/models/scanner_test_pad.h"
#include "fuzz_support.h"

namespace
{

bool onlyScanCharacters(const QString &text)
{
    for (const QChar c : text) {
        if (!scanrules::isScanCharacter(QString(c)))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const qint64 threshold = size > 0 ? data[0] : scanrules::kDefaultThresholdMs;
    QDateTime now = fuzz::now();
    ScanBuffer buffer;
    scanpad::PadState pad;
    qsizetype padKeys = 0; // keys since the pad's last result
    for (size_t i = 1; i + 3 <= size; i += 3) {
        const uint8_t flags = data[i];
        now = now.addMSecs(data[i + 2] * (flags & 0x80 ? 16 : 1));
        ScanKey key;
        key.enter = flags & 1;
        key.kind = static_cast<ScanKey::Kind>((flags >> 1) % 3);
        key.text = key.enter ? QString() : QString(QChar(data[i + 1] | (flags & 0x40) << 2));

        const ScanBuffer before = buffer;
        ScanStep step = scanrules::keyEvent(buffer, key, now.toMSecsSinceEpoch(), threshold);
        if (key.kind != ScanKey::Kind::Down)
            require(step.buffer == before && !step.code);
        require(onlyScanCharacters(step.buffer.characters));
        if (step.code) {
            // A code is what was typed fast enough before Enter, and it empties the buffer.
            require(key.enter && !step.code->isEmpty() && onlyScanCharacters(*step.code));
            require(step.buffer.characters.isEmpty());
            require(*step.code == before.characters);
        }
        buffer = std::move(step.buffer);

        if (key.kind != ScanKey::Kind::Down)
            continue;
        const QString field = key.text.repeated(int(padKeys % 5));
        const scanpad::KeyOutcome outcome =
            scanpad::keyDown(pad, now, key.enter, field, int(threshold));
        ++padKeys;
        if (!key.enter) {
            require(!outcome.clearField && outcome.state.delaysMs.size() == padKeys - 1);
        } else {
            require(outcome.clearField);
            if (padKeys > 1) {
                require(outcome.state.delaysMs.isEmpty() && !outcome.state.lastKeyTime);
                require(outcome.state.tone == scanpad::Tone::passed ||
                        outcome.state.tone == scanpad::Tone::failed);
                require(outcome.state.resultText.contains(field));
                padKeys = 0;
            } else {
                require(outcome.state.tone == scanpad::Tone::tooShort);
            }
        }
        pad = outcome.state;
    }
    return 0;
}
