#pragma once

#include "core/state/notifier.h"
#include "features/receipt/models/receipt_settings.h"

// receiptSettingsProvider: the receipt settings of this terminal, read from the preference store
// when first asked for and saved on every change.
class ReceiptSettingsNotifier : public StateNotifier<ReceiptSettings>
{
    Q_OBJECT
public:
    static constexpr const char *kModeKey = "receipt_printer_mode";
    static constexpr const char *kAutoPrintKey = "receipt_auto_print";
    static constexpr const char *kTaglineKey = "receipt_tagline";
    static constexpr const char *kIpKey = "receipt_thermal_ip";
    static constexpr const char *kPortKey = "receipt_thermal_port";

    using StateNotifier::StateNotifier;

    // Publishes `settings` at once, then stores all five keys in order: mode, auto-print,
    // tagline, IP, port.
    void update(ReceiptSettings settings);

protected:
    // The stored values (the preference store answers at once, so readers never see the
    // defaults in place of a stored setting); absent keys give the defaults.
    void build() override;
};
