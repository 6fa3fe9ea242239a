#include "features/auth/providers/session_event_lines.h"

#include <QStringDecoder>

QStringList SessionEventLines::feed(const QByteArray &piece)
{
    QStringList lines;
    qsizetype start = 0;
    if (m_skipLeadingLf && !piece.isEmpty()) {
        if (piece.front() == '\n')
            start = 1;
        m_skipLeadingLf = false;
    }
    for (qsizetype i = start; i < piece.size(); ++i) {
        const char c = piece.at(i);
        if (c != '\n' && c != '\r')
            continue;
        m_partial += QByteArrayView(piece).sliced(start, i - start);
        lines.append(takeLine());
        if (c == '\r') {
            if (i + 1 < piece.size()) {
                if (piece.at(i + 1) == '\n')
                    ++i;
            } else {
                m_skipLeadingLf = true;
            }
        }
        start = i + 1;
    }
    m_partial += QByteArrayView(piece).sliced(start);
    return lines;
}

QStringList SessionEventLines::finish()
{
    m_skipLeadingLf = false;
    if (m_partial.isEmpty())
        return {};
    QString line = takeLine();
    if (line.isEmpty())
        return {}; // only a byte order mark
    return {line};
}

QString SessionEventLines::takeLine()
{
    QByteArrayView bytes(m_partial);
    if (m_atStart) {
        m_atStart = false;
        if (bytes.startsWith("\xEF\xBB\xBF"))
            bytes = bytes.sliced(3);
    }
    // QString::fromUtf8 would drop a byte order mark opening any line, not only the stream;
    // stateless, so a broken sequence at the end of the line gives U+FFFD.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    QString line = decoder.decode(bytes);
    m_partial.clear();
    return line;
}
