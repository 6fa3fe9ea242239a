/*
 * Lets the document draw itself on a QPdfWriter backed by memory; the inner scope ensures that
 * `bytes` is complete before it is returned.
 */
#include "core/platform/print_service.h"

#include <QBuffer>
#include <QPdfWriter>

QByteArray savePdf(const PrintDocument &document, const QString &title)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Vidivo POS"));
        document.render(writer);
    } // the writer finishes the file when it goes
    return bytes;
}
