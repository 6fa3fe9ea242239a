/*
 * Connects the settings screen to the notifiers and services of its AppScope. onAttached looks the
 * notifiers up, turns their stateChanged signals into the screen's own, then pulls the first
 * values. The setters for theme, template, features, receipt and threshold write to a notifier and
 * leave the screen's refresh to the signal that comes back. The LAN form works differently: its
 * values live in this controller, are loaded on attaching and go out through applyLanConfig.
 */
#include "features/settings/presentation/settings_controller.h"

#include "core/api/available_store_scopes_notifier.h"
#include "core/api/selected_store_scope_notifier.h"
#include "core/messages/message_bar_notifier.h"
#include "core/offline/local_sync_manager.h"
#include "core/platform/preference_store.h"
#include "core/platform/secure_store.h"
#include "core/state/app_scope.h"
#include "core/state/error_text.h"
#include "core/state/start_detached.h"
#include "features/auth/providers/auth_notifier.h"
#include "features/auth/providers/is_manager_notifier.h"
#include "features/customer_display/providers/customer_display_window.h"
#include "features/pos/providers/active_features_notifier.h"
#include "features/pos/providers/business_template_notifier.h"
#include "features/pos/providers/products_notifier.h"
#include "features/pos/providers/scanner_provider.h"
#include "features/pos/providers/theme_mode_notifier.h"
#include "features/receipt/providers/receipt_settings_notifier.h"

#include <QPointer>

using namespace settingsrules;

// Both models exist before attaching and belong to this object, so QML can bind to the CONSTANT
// properties at once and see the rows arrive later.
SettingsController::SettingsController(QObject *parent)
    : ScopedController(parent), m_templates(new RecordListModel<TemplateChip>(
                                    [](const TemplateChip &chip) { return chip.name; }, this)),
      m_features(
          new RecordListModel<FeatureRow>([](const FeatureRow &row) { return row.name; }, this))
{
}

void SettingsController::onAttached(AppScope &scope)
{
    // The members are QPointers, which turn null when a notifier is destroyed. The getters and
    // setters test them and fall back to a default or do nothing, which also covers calls made
    // before attaching.
    m_manager = &scope.get<IsManagerNotifier>();
    m_stores = &scope.get<AvailableStoreScopesNotifier>();
    m_selectedStore = &scope.get<SelectedStoreScopeNotifier>();
    m_activeFeatures = &scope.get<ActiveFeaturesNotifier>();
    m_template = &scope.get<BusinessTemplateNotifier>();
    m_theme = &scope.get<ThemeModeNotifier>();
    m_receipt = &scope.get<ReceiptSettingsNotifier>();
    m_threshold = &scope.get<ScannerThresholdNotifier>();

    connect(m_manager, &Notifier::stateChanged, this, &SettingsController::refreshSections);
    // The number of stores helps decide which sections show, while the names and the selected
    // index come from the same list, so one change needs both steps.
    connect(m_stores, &Notifier::stateChanged, this, [this] {
        refreshSections();
        Q_EMIT storesChanged();
    });
    connect(m_selectedStore, &Notifier::stateChanged, this, &SettingsController::storesChanged);
    connect(m_activeFeatures, &Notifier::stateChanged, this, [this] {
        refreshSections();
        refreshFeatures();
    });
    connect(m_template, &Notifier::stateChanged, this, &SettingsController::refreshTemplates);
    connect(m_theme, &Notifier::stateChanged, this, &SettingsController::themeChanged);
    connect(m_receipt, &Notifier::stateChanged, this, &SettingsController::receiptChanged);
    connect(m_threshold, &Notifier::stateChanged, this, &SettingsController::thresholdChanged);

    // The connections above report later changes only, so the present values are pulled and
    // announced once here.
    refreshSections();
    refreshTemplates();
    refreshFeatures();
    Q_EMIT storesChanged();
    Q_EMIT themeChanged();
    Q_EMIT receiptChanged();
    Q_EMIT thresholdChanged();
    startDetached(loadLanConfig(), QStringLiteral("Failed to load the LAN sync settings"));
}

void SettingsController::refreshSections()
{
    // An absent notifier counts as no manager right, zero stores or a default feature set.
    const QList<Section> next =
        visibleSections({.isManager = m_manager && m_manager->value(),
                         .storeCount = m_stores ? m_stores->state().size() : 0,
                         .features = m_activeFeatures ? m_activeFeatures->state() : FeatureSet()});
    // Three notifiers lead here, and many of their changes leave the visible list as it was. The
    // comparison keeps sectionsChanged for a real difference.
    if (next == m_sections)
        return;
    m_sections = next;
    Q_EMIT sectionsChanged();
}

void SettingsController::refreshTemplates()
{
    if (m_template)
        m_templates->setRecords(templateChips(m_template->state()));
}

void SettingsController::refreshFeatures()
{
    if (m_activeFeatures)
        m_features->setRecords(featureRows(m_activeFeatures->state()));
}

QVariantMap SettingsController::shown() const
{
    QVariantMap out;
    // Hidden sections get an entry too, so QML reads false for them instead of undefined.
    for (Section section : allSections())
        out.insert(sectionKey(section), m_sections.contains(section));
    return out;
}

QStringList SettingsController::shownKeys() const
{
    QStringList out;
    for (Section section : m_sections)
        out.append(sectionKey(section));
    return out;
}

QString SettingsController::heading(const QString &key) const
{
    // Searches all sections, not just the visible ones, so a hidden section still has its heading.
    // An unknown key gives an empty string.
    for (Section section : allSections()) {
        if (sectionKey(section) == key)
            return sectionHeading(section);
    }
    return {};
}

QStringList SettingsController::storeNames() const
{
    QStringList names;
    if (m_stores) {
        for (const StoreScope &store : m_stores->state())
            names.append(store.name);
    }
    return names;
}

int SettingsController::selectedStoreIndex() const
{
    if (!m_stores || !m_selectedStore || !m_selectedStore->state())
        return -1;
    // Matches by StoreScope equality and also gives -1 when the selected store is not in the
    // available list.
    return int(m_stores->state().indexOf(*m_selectedStore->state()));
}

void SettingsController::chooseStore(int index)
{
    // With three stores, 0 to 2 pass and 3 is ignored, as is the -1 that selectedStoreIndex gives
    // for no selection.
    if (!scope() || !m_stores || index < 0 || index >= m_stores->state().size())
        return;
    // The store is handed over before the refresh is requested; in the other order the reload
    // could start with the former store still selected. The index shown is not set here but
    // follows the selected-store notifier.
    scope()->get<AuthNotifier>().selectStore(m_stores->state().at(index));
    scope()->get<ProductsNotifier>().refresh();
}

void SettingsController::chooseTemplate(const QString &name)
{
    const auto chosen = businessTemplateFromName(name);
    // A name that matches no template is ignored. It must be ruled out before the comparison,
    // which dereferences the result.
    if (!m_template || !chosen || *chosen == m_template->state())
        return;
    m_template->setBusinessTemplate(*chosen);
}

void SettingsController::setFeature(const QString &name, bool enabled)
{
    const auto flag = featureFlagFromName(name);
    if (m_activeFeatures && flag)
        m_activeFeatures->toggleFeature(*flag, enabled);
}

bool SettingsController::darkMode() const
{
    return m_theme && m_theme->isDark();
}

void SettingsController::setDarkMode(bool dark)
{
    if (m_theme)
        m_theme->setDark(dark);
}

void SettingsController::saveParameters()
{
    if (scope())
        scope()->get<MessageBarNotifier>().showSuccess(
            QStringLiteral("Store configuration updated!"));
}

bool SettingsController::autoPrint() const
{
    return m_receipt && m_receipt->state().autoPrintOnCheckout();
}

int SettingsController::printerModeIndex() const
{
    // The enum's number serves as the index, so printerModes() has to list its labels in the order
    // of PrinterMode. -1 stands for no selection.
    return m_receipt ? int(m_receipt->state().printerMode()) : -1;
}

bool SettingsController::thermalNetwork() const
{
    return m_receipt && m_receipt->state().printerMode() == PrinterMode::thermalNetwork;
}

QString SettingsController::storedTagline() const
{
    return m_receipt ? m_receipt->state().footerTagline() : QString();
}

QString SettingsController::storedThermalIp() const
{
    return m_receipt ? m_receipt->state().thermalPrinterIp() : QString();
}

QString SettingsController::thermalPortLine() const
{
    // The qualified name is needed because this member hides the function of the same name in
    // settingsrules.
    return settingsrules::thermalPortLine(m_receipt ? m_receipt->state().thermalPrinterPort()
                                                    : ReceiptSettings::kDefaultPort);
}

// Lays the named fields over the current settings and stores the whole. Each caller names just one
// field, so saving the tagline does not carry stale values for the printer mode or address.
void SettingsController::updateReceipt(const ReceiptSettings::Changes &changes)
{
    if (m_receipt)
        m_receipt->update(m_receipt->state().copyWith(changes));
}

void SettingsController::setAutoPrint(bool on)
{
    updateReceipt({.autoPrintOnCheckout = on});
}

void SettingsController::setPrinterMode(int index)
{
    // Checked before the cast, as the index comes from QML. thermalNetwork is taken as the highest
    // mode: one added after it in the enum would be refused until this bound is changed.
    if (index < 0 || index > int(PrinterMode::thermalNetwork))
        return;
    updateReceipt({.printerMode = PrinterMode(index)});
}

void SettingsController::saveTagline(const QString &text)
{
    updateReceipt({.footerTagline = text});
}

void SettingsController::saveThermalIp(const QString &text)
{
    updateReceipt({.thermalPrinterIp = text});
}

int SettingsController::threshold() const
{
    return m_threshold ? m_threshold->state() : 0;
}

void SettingsController::setThreshold(double value)
{
    if (m_threshold)
        m_threshold->set(thresholdFromSlider(value));
}

void SettingsController::testPrint()
{
    if (scope())
        scope()->get<MessageBarNotifier>().showInfo(
            QStringLiteral("Printing self-test diagnostic slip..."));
}

void SettingsController::pingTerminal()
{
    if (scope())
        scope()->get<MessageBarNotifier>().showInfo(
            QStringLiteral("Pinging credit card reader terminal..."));
}

void SettingsController::launchCustomerDisplay()
{
    if (scope())
        scope()->get<CustomerDisplayWindow>().launch();
}

void SettingsController::setLanPrimary(bool on)
{
    // Set before the comparison, so writing even an unchanged value counts as input and keeps a
    // load still under way from replacing the form. The other two LAN setters follow the same
    // rule, and the flag covers all three fields together.
    m_lanEdited = true;
    if (on == m_lanPrimary)
        return;
    m_lanPrimary = on;
    Q_EMIT lanChanged();
}

void SettingsController::setLanHost(const QString &host)
{
    m_lanEdited = true;
    if (host == m_lanHost)
        return;
    m_lanHost = host;
    Q_EMIT lanChanged();
}

void SettingsController::setLanCredential(const QString &credential)
{
    m_lanEdited = true;
    if (credential == m_lanCredential)
        return;
    m_lanCredential = credential;
    Q_EMIT lanChanged();
}

// Fills the form in two steps: the switch and host come straight from the preferences, the
// credential after an asynchronous read. lanChanged can therefore fire twice, with the credential
// still empty the first time.
QCoro::Task<> SettingsController::loadLanConfig()
{
    AppScope *s = scope();
    if (!s)
        co_return;
    const PreferenceStore &preferences = s->get<PreferenceStore>();
    // With nothing stored, the form starts as not primary and with an empty host.
    if (!m_lanEdited) {
        m_lanPrimary = preferences.getBool(QLatin1String(kPrimaryKey)).value_or(false);
        m_lanHost = preferences.getString(QLatin1String(kHostKey)).value_or(QString());
        Q_EMIT lanChanged();
    }
    // Taken before the suspension, since this object may be destroyed while the read is pending.
    // After co_await, members are reached through self and the scope pointer is no longer used.
    QPointer<SettingsController> self(this);
    auto read = s->get<SecureStore>().read(QString::fromLatin1(kCredentialKey));
    const std::optional<QString> credential = co_await std::move(read);
    // The screen may be gone, and what the operator typed meanwhile stays.
    if (!self || self->m_lanEdited)
        co_return;
    self->m_lanCredential = credential.value_or(QString());
    Q_EMIT self->lanChanged();
}

void SettingsController::applyLanConfig()
{
    AppScope *s = scope();
    if (!s)
        return;
    auto &messages = s->get<MessageBarNotifier>();
    try {
        // The host loses its leading and trailing spaces in the copy sent, while the field keeps
        // them. The credential goes out exactly as typed.
        s->get<LocalSyncManager>().updateConfig({.isPrimary = m_lanPrimary,
                                                 .primaryIp = m_lanHost.trimmed(),
                                                 .credential = m_lanCredential});
        messages.showSuccess(lanAppliedText());
    } catch (...) {
        // std::current_exception() gives the error only inside the handler. Catching everything
        // here turns a refusal into a notice instead of an exception leaving a method called from
        // QML.
        messages.showError(lanFailedText(errorText(std::current_exception())));
    }
}
