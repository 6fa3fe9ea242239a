#pragma once

#include "core/state/record_list_model.h"
#include "core/state/scoped_controller.h"
#include "features/settings/models/settings_rules.h"

#include <QAbstractItemModel>
#include <QCoroTask>
#include <QPointer>
#include <QQmlEngine>
#include <QStringList>
#include <QVariantMap>

class ActiveFeaturesNotifier;
class AuthNotifier;
class AvailableStoreScopesNotifier;
class BusinessTemplateNotifier;
class IsManagerNotifier;
class ReceiptSettingsNotifier;
class ScannerThresholdNotifier;
class SelectedStoreScopeNotifier;
class ThemeModeNotifier;

// The settings screen's logic: which sections show, and what the controls that belong to the
// screen do (store choice, templates, feature switches, colour mode, store parameters, receipt
// card, calibration slider, customer display, LAN sync).
class SettingsController : public ScopedController
{
    Q_OBJECT
    QML_ELEMENT
    // Section key -> shown; follows the manager right, the stores and the feature flags.
    Q_PROPERTY(QVariantMap shown READ shown NOTIFY sectionsChanged)
    // The keys of the shown sections, in screen order.
    Q_PROPERTY(QStringList shownKeys READ shownKeys NOTIFY sectionsChanged)

    Q_PROPERTY(QStringList storeNames READ storeNames NOTIFY storesChanged)
    Q_PROPERTY(int selectedStoreIndex READ selectedStoreIndex NOTIFY storesChanged)

    // TemplateChip rows.
    Q_PROPERTY(QAbstractItemModel *templates READ templates CONSTANT)
    // FeatureRow rows.
    Q_PROPERTY(QAbstractItemModel *features READ features CONSTANT)

    Q_PROPERTY(bool darkMode READ darkMode NOTIFY themeChanged)
    Q_PROPERTY(QString colorModeSubtitle READ colorModeSubtitle NOTIFY themeChanged)
    Q_PROPERTY(QString colorModeGlyph READ colorModeGlyph NOTIFY themeChanged)

    Q_PROPERTY(bool autoPrint READ autoPrint NOTIFY receiptChanged)
    Q_PROPERTY(QStringList printerModes READ printerModes CONSTANT)
    Q_PROPERTY(int printerModeIndex READ printerModeIndex NOTIFY receiptChanged)
    Q_PROPERTY(bool thermalNetwork READ thermalNetwork NOTIFY receiptChanged)
    Q_PROPERTY(QString storedTagline READ storedTagline NOTIFY receiptChanged)
    Q_PROPERTY(QString storedThermalIp READ storedThermalIp NOTIFY receiptChanged)
    Q_PROPERTY(QString thermalPortLine READ thermalPortLine NOTIFY receiptChanged)

    Q_PROPERTY(int threshold READ threshold NOTIFY thresholdChanged)
    Q_PROPERTY(QString thresholdText READ thresholdText NOTIFY thresholdChanged)
    Q_PROPERTY(int thresholdMin READ thresholdMin CONSTANT)
    Q_PROPERTY(int thresholdMax READ thresholdMax CONSTANT)
    Q_PROPERTY(int thresholdStep READ thresholdStep CONSTANT)

    // The LAN sync form: filled from storage when the screen opens, then the operator's input.
    Q_PROPERTY(bool lanPrimary READ lanPrimary WRITE setLanPrimary NOTIFY lanChanged)
    Q_PROPERTY(QString lanHost READ lanHost WRITE setLanHost NOTIFY lanChanged)
    Q_PROPERTY(QString lanCredential READ lanCredential WRITE setLanCredential NOTIFY lanChanged)
public:
    static constexpr const char *kPrimaryKey = "pos_sync_is_primary";
    static constexpr const char *kHostKey = "pos_sync_primary_ip";
    static constexpr const char *kCredentialKey = "vidivo.pos.local_sync.credential.v1";

    explicit SettingsController(QObject *parent = nullptr);

    QVariantMap shown() const;
    QStringList shownKeys() const;
    Q_INVOKABLE QString heading(const QString &key) const;

    QStringList storeNames() const;
    int selectedStoreIndex() const;
    // The operator chose a store: it becomes the session's, and the catalogue reloads.
    Q_INVOKABLE void chooseStore(int index);

    QAbstractItemModel *templates() { return m_templates; }
    QAbstractItemModel *features() { return m_features; }
    // Another template's chip switches at once; the active one does nothing.
    Q_INVOKABLE void chooseTemplate(const QString &name);
    Q_INVOKABLE void setFeature(const QString &name, bool enabled);

    bool darkMode() const;
    QString colorModeSubtitle() const { return settingsrules::colorModeSubtitle(darkMode()); }
    QString colorModeGlyph() const { return settingsrules::colorModeGlyph(darkMode()); }
    Q_INVOKABLE void setDarkMode(bool dark);

    // "Save Parameters": the values are kept nowhere (nothing reads them); only the notice.
    Q_INVOKABLE void saveParameters();

    bool autoPrint() const;
    QStringList printerModes() const { return settingsrules::printerModeLabels(); }
    int printerModeIndex() const;
    bool thermalNetwork() const;
    QString storedTagline() const;
    QString storedThermalIp() const;
    QString thermalPortLine() const;
    Q_INVOKABLE void setAutoPrint(bool on);
    Q_INVOKABLE void setPrinterMode(int index);
    Q_INVOKABLE void saveTagline(const QString &text);
    Q_INVOKABLE void saveThermalIp(const QString &text);
    // What an emptied receipt field shows again: the stored text.
    Q_INVOKABLE QString refilled(const QString &fieldText, const QString &stored) const
    {
        return settingsrules::refilledField(fieldText, stored);
    }

    int threshold() const;
    QString thresholdText() const { return settingsrules::thresholdText(threshold()); }
    static int thresholdMin() { return settingsrules::kThresholdMin; }
    static int thresholdMax() { return settingsrules::kThresholdMax; }
    static int thresholdStep() { return settingsrules::kThresholdStep; }
    // The slider moved: stored at once as a whole number of milliseconds.
    Q_INVOKABLE void setThreshold(double value);

    Q_INVOKABLE void testPrint();
    Q_INVOKABLE void pingTerminal();
    Q_INVOKABLE void launchCustomerDisplay();

    bool lanPrimary() const { return m_lanPrimary; }
    const QString &lanHost() const { return m_lanHost; }
    const QString &lanCredential() const { return m_lanCredential; }
    void setLanPrimary(bool on);
    void setLanHost(const QString &host);
    void setLanCredential(const QString &credential);
    // Hands the form to the LAN link; the outcome is a notice (this version refuses).
    Q_INVOKABLE void applyLanConfig();
    // The stored LAN values, read when the screen opens (awaitable for tests).
    QCoro::Task<> loadLanConfig();

Q_SIGNALS:
    void sectionsChanged();
    void storesChanged();
    void themeChanged();
    void receiptChanged();
    void thresholdChanged();
    void lanChanged();

private:
    void onAttached(AppScope &scope) override;
    void refreshSections();
    void refreshTemplates();
    void refreshFeatures();
    void updateReceipt(const ReceiptSettings::Changes &changes);

    QPointer<IsManagerNotifier> m_manager;
    QPointer<AvailableStoreScopesNotifier> m_stores;
    QPointer<SelectedStoreScopeNotifier> m_selectedStore;
    QPointer<ActiveFeaturesNotifier> m_activeFeatures;
    QPointer<BusinessTemplateNotifier> m_template;
    QPointer<ThemeModeNotifier> m_theme;
    QPointer<ReceiptSettingsNotifier> m_receipt;
    QPointer<ScannerThresholdNotifier> m_threshold;

    QList<settingsrules::Section> m_sections;
    RecordListModel<settingsrules::TemplateChip> *m_templates;
    RecordListModel<settingsrules::FeatureRow> *m_features;

    bool m_lanPrimary = false;
    QString m_lanHost;
    QString m_lanCredential;
    // Input typed before the stored values arrived wins over them.
    bool m_lanEdited = false;
};
