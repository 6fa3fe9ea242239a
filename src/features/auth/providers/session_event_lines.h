#pragma once

#include <QString>
#include <QStringDecoder>
#include <QStringList>

// Cuts the session event stream into lines: bytes are decoded as UTF-8 across piece boundaries,
// and a line ends at LF, CR or CRLF (also when CR and LF arrive in different pieces).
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
    QStringDecoder m_decoder{QStringDecoder::Utf8};
    QString m_partial;
    bool m_skipLeadingLf = false; // the last piece ended with CR
};
