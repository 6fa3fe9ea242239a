/*
 * Exercises how receipt settings travel between a key-value preference store and the notifier that
 * holds them. Values to be loaded go straight into the fake store's map before the notifier is
 * first fetched, and the resulting state is compared with them. For saving, a changed copy of the
 * state goes through update(), and the log of written keys shows what reached the store and when.
 * Every test builds its own fixture or plain record, so nothing carries over between tests.
 */
#include "core/platform/fakes/fake_preference_store.h"
#include "core/state/app_scope.h"
#include "features/receipt/providers/receipt_settings_notifier.h"
#include "support/test_support.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace
{

// Keeps the order of the writes as well as the values.
class RecordingPreferenceStore : public FakePreferenceStore
{
public:
    void setInt(const QString &key, qint64 value) override
    {
        writes.append(key);
        FakePreferenceStore::setInt(key, value);
    }
    void setBool(const QString &key, bool value) override
    {
        writes.append(key);
        FakePreferenceStore::setBool(key, value);
    }
    void setString(const QString &key, const QString &value) override
    {
        writes.append(key);
        FakePreferenceStore::setString(key, value);
    }

    // Keys in call order, with repeats kept. Inserting into values directly bypasses the setters,
    // so seeding a test leaves this list empty.
    QStringList writes;
};

struct SettingsFixture {
    SettingsFixture()
        : store(scope.provide<PreferenceStore>(std::make_unique<RecordingPreferenceStore>()))
    {
    }
    ReceiptSettingsNotifier &notifier() { return scope.get<ReceiptSettingsNotifier>(); }

    // Must stay declared before store: members are initialised in declaration order, and store's
    // initialiser calls scope.provide().
    AppScope scope;
    // Non-owning: the unique_ptr was moved into the scope, so nothing may delete through this
    // pointer.
    RecordingPreferenceStore *store;
};

} // namespace

TEST(ReceiptSettings, EmptyStoreGivesTheDefaults)
{
    SettingsFixture f;
    const ReceiptSettings &s = f.notifier().state();
    EXPECT_EQ(s.printerMode(), PrinterMode::pdfPreview);
    EXPECT_FALSE(s.autoPrintOnCheckout());
    EXPECT_EQ(s.footerTagline(), QStringLiteral("Thank you for your purchase!"));
    EXPECT_EQ(s.thermalPrinterIp(), QString());
    EXPECT_EQ(s.thermalPrinterPort(), 9100);
    EXPECT_TRUE(f.store->writes.isEmpty()) << "loading writes nothing";
}

TEST(ReceiptSettings, StoredValuesAreRestored)
{
    // The mode is a QVariant so that a row can also hold a number. The last three rows must give
    // pdfPreview, the mode an empty store gives: matching is exact, so even a difference in case
    // counts as unknown.
    struct Row {
        const char *name;
        QVariant mode;
        PrinterMode expected;
    } rows[] = {
        {"thermal_network", QStringLiteral("thermalNetwork"), PrinterMode::thermalNetwork},
        {"none", QStringLiteral("none"), PrinterMode::none},
        {"thermal_usb", QStringLiteral("thermalUsb"), PrinterMode::thermalUsb},
        {"unknown_name", QStringLiteral("laser"), PrinterMode::pdfPreview},
        {"other_case", QStringLiteral("ThermalNetwork"), PrinterMode::pdfPreview},
        {"not_text", QVariant(qint64(3)), PrinterMode::pdfPreview},
    };
    for (const Row &row : rows) {
        SettingsFixture f;
        f.store->values.insert(QStringLiteral("receipt_printer_mode"), row.mode);
        f.store->values.insert(QStringLiteral("receipt_auto_print"), true);
        // Present but empty, as opposed to absent: an absent key gives the default thank-you line.
        f.store->values.insert(QStringLiteral("receipt_tagline"), QString());
        f.store->values.insert(QStringLiteral("receipt_thermal_ip"), QStringLiteral("10.0.0.7"));
        f.store->values.insert(QStringLiteral("receipt_thermal_port"), qint64(9200));
        const ReceiptSettings &s = f.notifier().state();
        EXPECT_EQ(s.printerMode(), row.expected) << row.name;
        EXPECT_TRUE(s.autoPrintOnCheckout()) << row.name;
        EXPECT_EQ(s.footerTagline(), QString()) << row.name << ": an empty tagline stays empty";
        EXPECT_EQ(s.thermalPrinterIp(), QStringLiteral("10.0.0.7")) << row.name;
        EXPECT_EQ(s.thermalPrinterPort(), 9200) << row.name;
    }
}

TEST(ReceiptSettings, PortBeyondIntIsNotWrappedOntoARealPort)
{
    SettingsFixture f;
    // 2^32 + 9100 would read as 9100 if cut to 32 bits.
    f.store->values.insert(QStringLiteral("receipt_thermal_port"), qint64(4294976396));
    EXPECT_NE(f.notifier().state().thermalPrinterPort(), 9100);
}

TEST(ReceiptSettings, ChangingOnlyTheTaglineSavesAllFiveKeysInOrder)
{
    SettingsFixture f;
    // Differs from the default 9100, so a save that reset the port would show up in the checks
    // below.
    f.store->values.insert(QStringLiteral("receipt_thermal_port"), qint64(9300));
    ReceiptSettingsNotifier &notifier = f.notifier();

    // Readers see the new record before anything is saved.
    QStringList writesSeenByReader{QStringLiteral("not called")};
    // The starting text can't be mistaken for a result: if the signal never came, the list would
    // still hold it and the check for an empty list would fail.
    QObject::connect(&notifier, &Notifier::stateChanged,
                     [&] { writesSeenByReader = f.store->writes; });

    notifier.update(notifier.state().copyWith({.footerTagline = QStringLiteral("See you soon")}));

    EXPECT_EQ(writesSeenByReader, QStringList());
    EXPECT_EQ(notifier.state().footerTagline(), QStringLiteral("See you soon"));
    // Comparing whole lists checks order and count at once: one write per key, including the four
    // whose values didn't change.
    EXPECT_EQ(
        f.store->writes,
        (QStringList{QStringLiteral("receipt_printer_mode"), QStringLiteral("receipt_auto_print"),
                     QStringLiteral("receipt_tagline"), QStringLiteral("receipt_thermal_ip"),
                     QStringLiteral("receipt_thermal_port")}));
    EXPECT_EQ(f.store->values.value(QStringLiteral("receipt_printer_mode")),
              QVariant(QStringLiteral("pdfPreview")));
    EXPECT_EQ(f.store->values.value(QStringLiteral("receipt_auto_print")), QVariant(false));
    EXPECT_EQ(f.store->values.value(QStringLiteral("receipt_tagline")),
              QVariant(QStringLiteral("See you soon")));
    EXPECT_EQ(f.store->values.value(QStringLiteral("receipt_thermal_ip")), QVariant(QString()));
    EXPECT_EQ(f.store->values.value(QStringLiteral("receipt_thermal_port")), QVariant(qint64(9300)))
        << "the port carries over through copyWith";

    // A second terminal start reads back what was saved.
    AppScope next;
    auto *store = next.provide<PreferenceStore>(std::make_unique<FakePreferenceStore>());
    // Only the map is copied over, before the notifier is fetched, so the new state has to come
    // from what was saved.
    store->values = f.store->values;
    EXPECT_EQ(next.get<ReceiptSettingsNotifier>().state(), notifier.state());
}

TEST(ReceiptSettings, CopyWithKeepsWhatIsOmitted)
{
    // Each field differs from its default, so one that fell back instead of being kept would be
    // noticed.
    const ReceiptSettings base({.printerMode = PrinterMode::thermalNetwork,
                                .autoPrintOnCheckout = true,
                                .footerTagline = QStringLiteral("Bye"),
                                .thermalPrinterIp = QStringLiteral("10.0.0.9"),
                                .thermalPrinterPort = 9400});
    EXPECT_EQ(base.copyWith({}), base);
    // An empty address counts as given, not as omitted, so it replaces 10.0.0.9.
    const ReceiptSettings changed =
        base.copyWith({.printerMode = PrinterMode::none, .thermalPrinterIp = QString()});
    EXPECT_EQ(changed.printerMode(), PrinterMode::none);
    EXPECT_EQ(changed.thermalPrinterIp(), QString());
    EXPECT_TRUE(changed.autoPrintOnCheckout());
    EXPECT_EQ(changed.footerTagline(), QStringLiteral("Bye"));
    EXPECT_EQ(changed.thermalPrinterPort(), 9400);
}
