#pragma once

#include "features/pos/models/business_template.h"
#include "features/pos/models/feature_flag.h"
#include "features/pos/models/feature_set.h"
#include "features/receipt/models/receipt_settings.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>

// The settings screen's rules: which sections it shows, in which order, and the texts of the
// controls that belong to the screen itself.
namespace settingsrules
{

// The sections, top to bottom; Logout is the headless red button at the end.
enum class Section {
    storeLocation,
    businessProfile,
    features,
    appearance,
    storeParameters,
    shiftDrawer,
    shiftReports,
    security,
    receipt,
    hardware,
    customerDisplay,
    customers,
    analytics,
    promotions,
    scannerCalibration,
    lanSync,
    logout,
};

// Every section in screen order.
[[nodiscard]] QList<Section> allSections();
// The key QML names the section by: "storeLocation", ...
[[nodiscard]] QString sectionKey(Section section);
// The small capitalised heading; empty for the logout button.
[[nodiscard]] QString sectionHeading(Section section);

struct VisibilityInputs {
    bool isManager = false;
    qsizetype storeCount = 0;
    FeatureSet features;
};

// The sections shown, in screen order: the store choice only with more than one store, the
// shift sections only with shift tracking, analytics and promotions only to managers.
[[nodiscard]] QList<Section> visibleSections(const VisibilityInputs &inputs);

// One chip of the business profile section.
struct TemplateChip {
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(QString glyph MEMBER glyph CONSTANT)
    Q_PROPERTY(bool active MEMBER active CONSTANT)
public:
    QString name;
    QString label;
    QString glyph;
    bool active = false;
    friend bool operator==(const TemplateChip &, const TemplateChip &) = default;
};

// One switch row of the features section.
struct FeatureRow {
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString description MEMBER description CONSTANT)
    Q_PROPERTY(QString glyph MEMBER glyph CONSTANT)
    Q_PROPERTY(bool isOn MEMBER isOn CONSTANT)
public:
    QString name;
    QString title;
    QString description;
    QString glyph;
    bool isOn = false;
    friend bool operator==(const FeatureRow &, const FeatureRow &) = default;
};

// The six chips in declaration order, the active one marked.
[[nodiscard]] QList<TemplateChip> templateChips(BusinessTemplate active);
// The fourteen rows in declaration order, on when the flag is in `features`.
[[nodiscard]] QList<FeatureRow> featureRows(const FeatureSet &features);
// The flag's glyph in the Material Icons font.
[[nodiscard]] QString featureFlagGlyph(FeatureFlag flag);

// "Clean Light Palette" / "Dark Palette (Custom Hexes)" and the glyph beside it.
[[nodiscard]] QString colorModeSubtitle(bool dark);
[[nodiscard]] QString colorModeGlyph(bool dark);

// The printer modes' labels in declaration order: "None (Skip)", "PDF Preview", ...
[[nodiscard]] QStringList printerModeLabels();
// "E.g. 192.168.1.200 (Port: 9100)".
[[nodiscard]] QString thermalPortLine(int port);
// A receipt field is refilled with the stored text whenever it is empty.
[[nodiscard]] QString refilledField(const QString &fieldText, const QString &stored);

// The calibration slider: 20 to 150 ms in steps of 10.
inline constexpr int kThresholdMin = 20;
inline constexpr int kThresholdMax = 150;
inline constexpr int kThresholdStep = 10;
// The slider's position as the whole number of milliseconds stored.
[[nodiscard]] int thresholdFromSlider(double value);
// "60ms".
[[nodiscard]] QString thresholdText(int ms);

// The LAN sync notices.
[[nodiscard]] QString lanAppliedText();
[[nodiscard]] QString lanFailedText(const QString &error);

} // namespace settingsrules

Q_DECLARE_METATYPE(settingsrules::TemplateChip)
Q_DECLARE_METATYPE(settingsrules::FeatureRow)
