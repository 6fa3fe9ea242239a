/*
 * Gives tests a view of a PDF's text, word positions and page data by running external programs on
 * it. The constructor writes the bytes to a temporary file, and each query starts a new process on
 * that file. A program that fails is recorded as a test failure and yields empty output, so the
 * queries return empty results instead of stopping the test.
 */
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Reads PDF bytes back with poppler's command-line tools (poppler-utils).
class PdfFile
{
public:
    // The file object closes at the end of the constructor, so the bytes are on disk before a tool
    // reads them. If it can't be opened, the failure shows up at the first query.
    explicit PdfFile(const QByteArray &bytes)
    {
        m_path = m_dir.filePath(QStringLiteral("receipt.pdf"));
        QFile file(m_path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }

    const QString &path() const { return m_path; }

    // The text as laid out on the page (`pdftotext -layout`), lines without trailing blanks.
    QStringList layoutLines() const
    {
        QStringList lines;
        for (QString line : run(QStringLiteral("pdftotext"),
                                {QStringLiteral("-layout"), m_path, QStringLiteral("-")})
                                .split(QLatin1Char('\n'))) {
            // pdftotext marks the end of a page with a form feed, which would otherwise count as
            // text. Leading blanks stay, since they show the horizontal position.
            while (line.endsWith(QLatin1Char(' ')) || line.endsWith(QLatin1Char('\f')))
                line.chop(1);
            if (!line.trimmed().isEmpty())
                lines.append(line);
        }
        return lines;
    }

    // The value of one `pdfinfo` field ("Pages", "Page size").
    QString info(const QString &field) const
    {
        for (const QString &line :
             run(QStringLiteral("pdfinfo"), {m_path}).split(QLatin1Char('\n'))) {
            // The colon makes the field name match as a whole: "Page" finds neither "Pages:" nor
            // "Page size:".
            if (line.startsWith(field + QLatin1Char(':')))
                return line.mid(field.size() + 1).trimmed();
        }
        return QString();
    }

    // y grows downwards from the top of the page, so the lowest word has the largest yMax.
    struct Word {
        QString text;
        double xMin, yMin, xMax, yMax;
    };
    // Every word with its box in points (`pdftotext -bbox`).
    QList<Word> words() const
    {
        QList<Word> out;
        static const QRegularExpression word(
            QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                           "yMax=\"([\\d.]+)\">([^<]*)</word>"));
        const QString html = run(QStringLiteral("pdftotext"),
                                 {QStringLiteral("-bbox"), m_path, QStringLiteral("-")});
        for (auto it = word.globalMatch(html); it.hasNext();) {
            const auto m = it.next();
            // The text is the fifth capture but the first member of Word.
            out.append({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(),
                        m.captured(3).toDouble(), m.captured(4).toDouble()});
        }
        return out;
    }

    // Renders the pages as PNG files <dir>/<name>-<n>.png (for people to look at).
    void renderTo(const QString &dir, const QString &name) const
    {
        QDir().mkpath(dir);
        run(QStringLiteral("pdftoppm"),
            {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("150"), m_path,
             dir + QLatin1Char('/') + name});
    }

private:
    static QString run(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        process.start(program, arguments);
        // waitForFinished also returns false when the program could not be started, for instance
        // because it is not installed.
        if (!process.waitForFinished(30000) || process.exitCode() != 0) {
            ADD_FAILURE() << program.toStdString()
                          << " failed: " << process.readAllStandardError().toStdString();
            return QString();
        }
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    // Deletes the directory with the object, so path() is of use only while the PdfFile lives.
    QTemporaryDir m_dir;
    QString m_path;
};
