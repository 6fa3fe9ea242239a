#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>
#include <optional>

// How receipts leave the terminal. Stored by name; the order is the declaration order.
enum class PrinterMode { none, pdfPreview, thermalUsb, thermalNetwork };

// "none", "pdfPreview", "thermalUsb", "thermalNetwork".
[[nodiscard]] QString printerModeName(PrinterMode mode);
// The mode of that exact name; none for any other text.
[[nodiscard]] std::optional<PrinterMode> printerModeFromName(const QString &name);

// The terminal's receipt settings (preference store). Immutable; a change makes a new record.
class ReceiptSettings
{
    Q_GADGET
    Q_PROPERTY(QString printerMode READ printerModeText CONSTANT)
    Q_PROPERTY(bool autoPrintOnCheckout READ autoPrintOnCheckout CONSTANT)
    Q_PROPERTY(QString footerTagline READ footerTagline CONSTANT)
    Q_PROPERTY(QString thermalPrinterIp READ thermalPrinterIp CONSTANT)
    Q_PROPERTY(int thermalPrinterPort READ thermalPrinterPort CONSTANT)
public:
    static constexpr int kDefaultPort = 9100;
    static QString defaultTagline() { return QStringLiteral("Thank you for your purchase!"); }

    struct Fields {
        PrinterMode printerMode = PrinterMode::pdfPreview;
        bool autoPrintOnCheckout = false;
        QString footerTagline = defaultTagline();
        QString thermalPrinterIp{}; // empty: no network printer set
        int thermalPrinterPort = kDefaultPort;
        friend bool operator==(const Fields &, const Fields &) = default;
    };

    // What copyWith() changes; an omitted member keeps its value. There is no port: it always
    // carries over.
    struct Changes {
        std::optional<PrinterMode> printerMode{};
        std::optional<bool> autoPrintOnCheckout{};
        std::optional<QString> footerTagline{};
        std::optional<QString> thermalPrinterIp{};
    };

    ReceiptSettings() = default;
    explicit ReceiptSettings(Fields fields) : m(std::move(fields)) {}

    PrinterMode printerMode() const { return m.printerMode; }
    bool autoPrintOnCheckout() const { return m.autoPrintOnCheckout; }
    const QString &footerTagline() const { return m.footerTagline; }
    const QString &thermalPrinterIp() const { return m.thermalPrinterIp; }
    int thermalPrinterPort() const { return m.thermalPrinterPort; }
    const Fields &fields() const { return m; }

    [[nodiscard]] ReceiptSettings copyWith(const Changes &changes) const;

    friend bool operator==(const ReceiptSettings &a, const ReceiptSettings &b)
    {
        return a.m == b.m;
    }

private:
    QString printerModeText() const { return printerModeName(m.printerMode); }

    Fields m;
};

Q_DECLARE_METATYPE(ReceiptSettings)
