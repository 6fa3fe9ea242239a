// The session event stream: bytes arrive in pieces of any size and are split into lines at
// LF, CR or CRLF. However the stream is cut into pieces, the lines are the same as when it
// arrives whole. The first byte seeds where the cuts fall.
#include "features/auth/providers/session_event_lines.h"
#include "fuzz_support.h"

#include <QUtf8StringView>

namespace
{

QStringList linesOf(const QByteArray &stream, const QList<qsizetype> &cuts)
{
    SessionEventLines lines;
    QStringList out;
    qsizetype from = 0;
    for (const qsizetype cut : cuts) {
        out += lines.feed(stream.mid(from, cut - from));
        from = cut;
    }
    out += lines.feed(stream.mid(from));
    out += lines.finish();
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray stream = fuzz::bytes(data + 1, size - 1);
    const QStringList whole = linesOf(stream, {});

    // Lines never hold a line break; with the breaks put back they give the text of a valid
    // stream (a leading byte order mark is dropped by the decoder).
    for (const QString &line : whole)
        require(!line.contains(QLatin1Char('\n')) && !line.contains(QLatin1Char('\r')));
    if (QUtf8StringView(stream).isValidUtf8() && !stream.startsWith("\xEF\xBB\xBF")) {
        QString decoded = QString::fromUtf8(stream);
        decoded.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        decoded.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        QString joined = whole.join(QLatin1Char('\n'));
        if (decoded.endsWith(QLatin1Char('\n')))
            joined += QLatin1Char('\n');
        require(joined == decoded);
    }

    // Cut every `step` bytes (1 = byte by byte, through CRLF pairs and UTF-8 sequences).
    const qsizetype step = 1 + data[0] % 7;
    QList<qsizetype> cuts;
    for (qsizetype at = step; at < stream.size(); at += step)
        cuts.append(at);
    require(linesOf(stream, cuts) == whole);
    for (const QString &line : whole)
        (void)SessionEventLines::isSessionRevoked(line);
    return 0;
}
