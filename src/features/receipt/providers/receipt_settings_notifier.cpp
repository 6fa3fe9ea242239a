/*
 * Carries the receipt settings between the preference store and the published state. build()
 * gathers the stored values into one ReceiptSettings before publishing it, and update() writes the
 * same keys back, so both must agree on each key and its type.
 */
#include "features/receipt/providers/receipt_settings_notifier.h"

#include "core/platform/preference_store.h"
#include "core/state/app_scope.h"

#include <algorithm>
#include <limits>

void ReceiptSettingsNotifier::build()
{
    const PreferenceStore &store = scope().get<PreferenceStore>();
    ReceiptSettings::Fields fields;
    const QString mode =
        store.getString(QLatin1String(kModeKey)).value_or(QStringLiteral("pdfPreview"));
    // Two cases end in pdfPreview: an absent key, through the default text above, and a stored
    // name that printerModeFromName does not know.
    fields.printerMode = printerModeFromName(mode).value_or(PrinterMode::pdfPreview);
    fields.autoPrintOnCheckout = store.getBool(QLatin1String(kAutoPrintKey)).value_or(false);
    fields.footerTagline =
        store.getString(QLatin1String(kTaglineKey)).value_or(ReceiptSettings::defaultTagline());
    // An empty address makes ReceiptService skip the TCP step even in thermalNetwork mode.
    fields.thermalPrinterIp = store.getString(QLatin1String(kIpKey)).value_or(QString());
    // A stored value beyond int is held at int's limits rather than wrapped onto a real port.
    const qint64 port =
        store.getInt(QLatin1String(kPortKey)).value_or(ReceiptSettings::kDefaultPort);
    // The clamp runs in 64 bits, before the narrowing: 4294976396, which a bare cast would turn
    // into 9100, becomes 2147483647.
    fields.thermalPrinterPort = int(
        std::clamp<qint64>(port, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    setState(ReceiptSettings(std::move(fields)));
}

void ReceiptSettingsNotifier::update(ReceiptSettings settings)
{
    // Passed as a copy, not moved, because the writes below still read it.
    setState(settings);
    PreferenceStore &store = scope().get<PreferenceStore>();
    store.setString(QLatin1String(kModeKey), printerModeName(settings.printerMode()));
    store.setBool(QLatin1String(kAutoPrintKey), settings.autoPrintOnCheckout());
    store.setString(QLatin1String(kTaglineKey), settings.footerTagline());
    store.setString(QLatin1String(kIpKey), settings.thermalPrinterIp());
    store.setInt(QLatin1String(kPortKey), settings.thermalPrinterPort());
}
