/*
 * Turns key events into scan codes without keeping state: the caller passes the buffer in and must
 * store the returned one for the next key.
 */
#include "features/pos/models/scan_rules.h"

namespace scanrules
{

bool isScanCharacter(const QString &text)
{
    if (text.size() != 1)
        return false;
    const char16_t c = text.front().unicode();
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'-';
}

ScanStep keyEvent(ScanBuffer buffer, const ScanKey &key, qint64 nowMs, qint64 thresholdMs)
{
    if (key.kind != ScanKey::Kind::Down)
        return {std::move(buffer), std::nullopt};
    // With a threshold of 60, a key at 1060 joins one from 1000, but at 1061 it starts afresh.
    if (buffer.lastKeyMs && nowMs - *buffer.lastKeyMs > thresholdMs)
        buffer.characters.clear();
    buffer.lastKeyMs = nowMs;
    if (!key.enter) {
        if (isScanCharacter(key.text))
            buffer.characters.append(key.text);
        return {std::move(buffer), std::nullopt};
    }
    if (buffer.characters.isEmpty())
        return {std::move(buffer), std::nullopt};
    QString code = buffer.characters.trimmed();
    // The key time stays, so the next key is still measured against this Enter.
    buffer.characters.clear();
    if (code.isEmpty())
        return {std::move(buffer), std::nullopt};
    return {std::move(buffer), std::move(code)};
}

} // namespace scanrules
