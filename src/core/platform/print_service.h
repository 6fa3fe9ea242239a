#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QPageLayout>
#include <QString>
#include <memory>

class QPagedPaintDevice;
class QPaintDevice;

// A document that can be printed or saved as PDF: it lays itself out for the device it is drawn
// on (fonts are measured at the device's resolution), so the same drawing code serves a PDF
// writer and a printer.
class PrintDocument
{
public:
    virtual ~PrintDocument() = default;

    // The page the document needs on `device` (its content measured there first).
    [[nodiscard]] virtual QPageLayout pageLayout(const QPaintDevice &device) const = 0;
    // Sets the device's page to pageLayout(device) and draws the document on it. Throws
    // std::runtime_error when the device cannot be painted on.
    virtual void render(QPagedPaintDevice &device) const = 0;
};

// The document saved as PDF bytes (`title` goes into the file's information).
[[nodiscard]] QByteArray savePdf(const PrintDocument &document, const QString &title);

// The platform's print dialog.
class PrintService
{
public:
    virtual ~PrintService() = default;

    // Offers `document` to the print dialog as the job `jobName`; completes when the dialog is
    // done (printed or cancelled). A failure to print throws.
    virtual QCoro::Task<> print(std::shared_ptr<const PrintDocument> document, QString jobName) = 0;
};
