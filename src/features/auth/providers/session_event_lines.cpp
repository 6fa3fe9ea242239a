#include "features/auth/providers/session_event_lines.h"

QStringList SessionEventLines::feed(const QByteArray &piece)
{
    QString text = m_decoder.decode(piece);
    QStringList lines;
    qsizetype start = 0;
    if (m_skipLeadingLf && !text.isEmpty()) {
        if (text.front() == QLatin1Char('\n'))
            start = 1;
        m_skipLeadingLf = false;
    }
    for (qsizetype i = start; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        m_partial += QStringView(text).sliced(start, i - start);
        lines.append(std::exchange(m_partial, QString()));
        if (c == QLatin1Char('\r')) {
            if (i + 1 < text.size()) {
                if (text.at(i + 1) == QLatin1Char('\n'))
                    ++i;
            } else {
                m_skipLeadingLf = true;
            }
        }
        start = i + 1;
    }
    m_partial += QStringView(text).sliced(start);
    return lines;
}

QStringList SessionEventLines::finish()
{
    m_partial += m_decoder.decode(QByteArray());
    m_skipLeadingLf = false;
    if (m_partial.isEmpty())
        return {};
    return {std::exchange(m_partial, QString())};
}
