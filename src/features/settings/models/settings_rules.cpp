/*
 * Decides which settings sections are shown and supplies the texts and glyphs drawn in them. One
 * table holds the order, key and heading of the sections; visibleSections() walks that order and
 * drops what the inputs rule out. The chip and feature rows are built anew on each call from the
 * active template or the feature set, so a caller has to ask again after a change. Nothing here
 * stores state.
 */
#include "features/settings/models/settings_rules.h"

#include <algorithm>
#include <cmath>

namespace settingsrules
{

namespace
{

// Key and heading point to string literals, so the table owns no memory and can be constexpr.
struct SectionText {
    Section section;
    const char *key;
    const char *heading;
};

// The entries must stand in the same order as the Section enum, because textOf() uses the enum
// value as the index. A new section needs its entry at the matching place, or the later ones get
// each other's keys and headings.
constexpr SectionText kSections[] = {
    {Section::storeLocation, "storeLocation", "ACTIVE STORE LOCATION"},
    {Section::businessProfile, "businessProfile", "BUSINESS PROFILE & TYPE"},
    {Section::features, "features", "ACTIVE PLUGINS & FEATURES"},
    {Section::appearance, "appearance", "APPEARANCE & VISUALS"},
    {Section::storeParameters, "storeParameters", "STORE PARAMETERS"},
    {Section::shiftDrawer, "shiftDrawer", "REGISTER SHIFT DRAWER SESSION"},
    {Section::shiftReports, "shiftReports", "SHIFT REPORTS"},
    {Section::security, "security", "SECURITY & TERMINAL ACCESS CONFIGURATION"},
    {Section::receipt, "receipt", "RECEIPT & PRINTING"},
    {Section::hardware, "hardware", "HARDWARE & DEVICES INTEGRATIONS"},
    {Section::customerDisplay, "customerDisplay", "CUSTOMER DISPLAY"},
    {Section::customers, "customers", "CUSTOMERS & LOYALTY"},
    {Section::analytics, "analytics", "STORE ANALYTICS"},
    {Section::promotions, "promotions", "PROMOTIONS & DISCOUNT RULES"},
    {Section::scannerCalibration, "scannerCalibration", "BARCODE SCANNER CALIBRATION"},
    {Section::lanSync, "lanSync", "LOCAL TERMINAL SYNC (DUAL-MACHINE)"},
    {Section::logout, "logout", ""},
};

const SectionText &textOf(Section section)
{
    // storeLocation is 0 and logout 16, the last entry; there is no range check, so only declared
    // enum values may be passed.
    return kSections[int(section)];
}

} // namespace

QList<Section> allSections()
{
    QList<Section> out;
    for (const SectionText &s : kSections)
        out.append(s.section);
    return out;
}

QString sectionKey(Section section)
{
    return QString::fromLatin1(textOf(section).key);
}

QString sectionHeading(Section section)
{
    return QString::fromLatin1(textOf(section).heading);
}

QList<Section> visibleSections(const VisibilityInputs &inputs)
{
    const bool shifts = inputs.features.contains(FeatureFlag::shiftTracking);
    QList<Section> out;
    for (Section section : allSections()) {
        // In this switch `continue` moves on to the next section and so skips the append below,
        // while `break` only leaves the switch and lets the section in.
        switch (section) {
        case Section::storeLocation:
            // A count of 0 hides the choice just as 1 does.
            if (inputs.storeCount <= 1)
                continue;
            break;
        case Section::shiftDrawer:
        case Section::shiftReports:
            if (!shifts)
                continue;
            break;
        case Section::analytics:
        case Section::promotions:
            if (!inputs.isManager)
                continue;
            break;
        // Sections without a rule are shown, so a newly added one appears until it gets a case
        // here.
        default:
            break;
        }
        out.append(section);
    }
    return out;
}

QList<TemplateChip> templateChips(BusinessTemplate active)
{
    QList<TemplateChip> out;
    // The chip equal to `active` is the one marked.
    for (BusinessTemplate t : allBusinessTemplates())
        out.append({enumName(t), businessTemplateLabel(t), businessTemplateIcon(t), t == active});
    return out;
}

QString featureFlagGlyph(FeatureFlag flag)
{
    // Material Icons code points.
    switch (flag) {
    case FeatureFlag::tableManagement:
        return QString(QChar(0xEAC6)); // table_restaurant
    case FeatureFlag::kitchenOrder:
        return QString(QChar(0xE561)); // restaurant_menu
    case FeatureFlag::barcodeCheckout:
        return QString(QChar(0xE8F3)); // view_week, drawn like a barcode
    case FeatureFlag::productVariants:
        return QString(QChar(0xE40A)); // palette
    case FeatureFlag::shelfLocation:
        return QString(QChar(0xE55F)); // place
    case FeatureFlag::serviceCharge:
        return QString(QChar(0xEB49)); // room_service
    case FeatureFlag::splitBill:
        return QString(QChar(0xE0B6)); // call_split
    case FeatureFlag::appointmentScheduling:
        return QString(QChar(0xE878)); // event
    case FeatureFlag::customerSelection:
        return QString(QChar(0xE7EF)); // group
    case FeatureFlag::orderTypeTakeaway:
        return QString(QChar(0xEA74)); // takeout_dining
    case FeatureFlag::orderTypeDineIn:
        return QString(QChar(0xE56C)); // restaurant
    case FeatureFlag::orderTypeDelivery:
        return QString(QChar(0xE558)); // local_shipping
    case FeatureFlag::discount:
        return QString(QChar(0xE54E)); // local_offer
    case FeatureFlag::shiftTracking:
        return QString(QChar(0xE850)); // account_balance_wallet
    }
    // Fallback for a value that matches no case.
    return QString(QChar(0xE8B8)); // settings
}

QList<FeatureRow> featureRows(const FeatureSet &features)
{
    QList<FeatureRow> out;
    for (FeatureFlag flag : allFeatureFlags()) {
        out.append({enumName(flag), featureFlagTitle(flag), featureFlagDescription(flag),
                    featureFlagGlyph(flag), features.contains(flag)});
    }
    return out;
}

QString colorModeSubtitle(bool dark)
{
    return dark ? QStringLiteral("Dark Palette (Custom Hexes)")
                : QStringLiteral("Clean Light Palette");
}

QString colorModeGlyph(bool dark)
{
    return QString(QChar(dark ? 0xE51C : 0xE518)); // dark_mode / light_mode
}

QStringList printerModeLabels()
{
    // Only the position ties a label to its mode, so the order must follow the modes' declaration.
    return {QStringLiteral("None (Skip)"), QStringLiteral("PDF Preview"),
            QStringLiteral("Thermal USB"), QStringLiteral("Thermal Network")};
}

QString thermalPortLine(int port)
{
    return QStringLiteral("E.g. 192.168.1.200 (Port: %1)").arg(port);
}

QString refilledField(const QString &fieldText, const QString &stored)
{
    // Only a truly empty field is refilled; one holding just spaces keeps them.
    return fieldText.isEmpty() ? stored : fieldText;
}

int thresholdFromSlider(double value)
{
    // std::clamp would let NaN through, and rounding NaN gives no usable number. Infinities end
    // here too, so even a positive one yields 20.
    if (!std::isfinite(value))
        return kThresholdMin;
    // Clamping comes first, so the value is in range before it is rounded and narrowed to int:
    // 57.6 gives 58 and 200 gives 150. The result is not snapped to kThresholdStep.
    return int(std::lround(std::clamp(value, double(kThresholdMin), double(kThresholdMax))));
}

QString thresholdText(int ms)
{
    return QStringLiteral("%1ms").arg(ms);
}

QString lanAppliedText()
{
    return QStringLiteral("Local sync configuration successfully applied!");
}

QString lanFailedText(const QString &error)
{
    // The error is appended unchanged; an empty one leaves the notice ending after the colon and
    // space.
    return QStringLiteral("Failed to apply config: ") + error;
}

} // namespace settingsrules
