#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Cuts the session event stream into lines: a line ends at LF, CR or CRLF (also when CR and LF
// arrive in different pieces) and is decoded from UTF-8 once it is whole. The bytes are cut
// before decoding (CR and LF never occur inside a UTF-8 sequence): a decoder carried across
// pieces loses the byte after a broken sequence at a piece's end, which can be the line end.
class SessionEventLines
{
public:
    // The lines completed by this piece of the body.
    [[nodiscard]] QStringList feed(const QByteArray &piece);
    // The unterminated last line, once the body has ended (none when empty).
    [[nodiscard]] QStringList finish();

    // Only this exact line signs the terminal out.
    [[nodiscard]] static bool isSessionRevoked(const QString &line)
    {
        return line == QLatin1String("event: session.revoked");
    }

private:
    QString takeLine();

    QByteArray m_partial;
    bool m_atStart = true;        // a byte order mark opening the stream is dropped
    bool m_skipLeadingLf = false; // the last piece ended with CR
};
