/*
 * Maps printer modes to their stored names and back, and derives changed settings records. Reading
 * a name tries each mode of kModes through printerModeName(), so the spellings live in one place;
 * a new mode needs an entry in both the switch and kModes, or its name will not be read back.
 */
#include "features/receipt/models/receipt_settings.h"

#include <array>

namespace
{
constexpr std::array kModes{PrinterMode::none, PrinterMode::pdfPreview, PrinterMode::thermalUsb,
                            PrinterMode::thermalNetwork};
} // namespace

QString printerModeName(PrinterMode mode)
{
    switch (mode) {
    case PrinterMode::none:
        return QStringLiteral("none");
    case PrinterMode::pdfPreview:
        return QStringLiteral("pdfPreview");
    case PrinterMode::thermalUsb:
        return QStringLiteral("thermalUsb");
    case PrinterMode::thermalNetwork:
        return QStringLiteral("thermalNetwork");
    }
    // Reached only by a value outside the listed modes.
    return QString();
}

std::optional<PrinterMode> printerModeFromName(const QString &name)
{
    for (const PrinterMode mode : kModes) {
        if (printerModeName(mode) == name)
            return mode;
    }
    return std::nullopt;
}

ReceiptSettings ReceiptSettings::copyWith(const Changes &changes) const
{
    Fields next = m;
    if (changes.printerMode)
        next.printerMode = *changes.printerMode;
    if (changes.autoPrintOnCheckout)
        next.autoPrintOnCheckout = *changes.autoPrintOnCheckout;
    if (changes.footerTagline)
        next.footerTagline = *changes.footerTagline;
    // An empty text that is present still overwrites, so the address can be cleared.
    if (changes.thermalPrinterIp)
        next.thermalPrinterIp = *changes.thermalPrinterIp;
    return ReceiptSettings(std::move(next));
}
