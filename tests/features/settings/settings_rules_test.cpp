/*
 * Tests the rules behind the settings screen that need no window: which sections are shown and in
 * what order, the texts and states of its controls, and the scanner test pad. Visibility is
 * compared as lists of section keys built from a base list plus the sections that a role, store
 * count or feature adds. The pad is a state machine fed one key at a time: each call takes the old
 * state and returns the next, and Enter turns the gaps gathered so far into a verdict.
 */
#include "features/settings/models/scanner_test_pad.h"
#include "features/settings/models/settings_rules.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <limits>

using namespace settingsrules;

namespace
{

// Turns sections into their keys, so that a failed comparison prints readable names.
QStringList keys(const QList<Section> &sections)
{
    QStringList out;
    for (Section s : sections)
        out.append(sectionKey(s));
    return out;
}

// The twelve sections that need neither a role, a second store nor a feature. They are written in
// screen order, because the lists are compared element by element.
const QStringList kEveryone = {
    "businessProfile", "features",        "appearance", "storeParameters",    "security", "receipt",
    "hardware",        "customerDisplay", "customers",  "scannerCalibration", "lanSync",  "logout"};

QStringList with(QStringList base, const QStringList &extra)
{
    // Inserted in screen order.
    QStringList out;
    // Walking all sections and keeping the wanted ones gives screen order however `extra` is
    // ordered. A key that matches no section is dropped silently, so a misspelt one shows up only
    // as a missing entry.
    for (Section s : allSections()) {
        const QString k = sectionKey(s);
        if (base.contains(k) || extra.contains(k))
            out.append(k);
    }
    return out;
}

} // namespace

TEST(SettingsSections, HeadingsInScreenOrder)
{
    QStringList headings;
    for (Section s : allSections())
        headings.append(sectionHeading(s));
    // The last section, logout, has no heading, hence the empty text at the end.
    EXPECT_EQ(headings, (QStringList{"ACTIVE STORE LOCATION", "BUSINESS PROFILE & TYPE",
                                     "ACTIVE PLUGINS & FEATURES", "APPEARANCE & VISUALS",
                                     "STORE PARAMETERS", "REGISTER SHIFT DRAWER SESSION",
                                     "SHIFT REPORTS", "SECURITY & TERMINAL ACCESS CONFIGURATION",
                                     "RECEIPT & PRINTING", "HARDWARE & DEVICES INTEGRATIONS",
                                     "CUSTOMER DISPLAY", "CUSTOMERS & LOYALTY", "STORE ANALYTICS",
                                     "PROMOTIONS & DISCOUNT RULES", "BARCODE SCANNER CALIBRATION",
                                     "LOCAL TERMINAL SYNC (DUAL-MACHINE)", ""}));
}

TEST(SettingsSections, VisibilityTable)
{
    const FeatureSet shifts{FeatureFlag::shiftTracking};
    const FeatureSet retail{FeatureFlag::barcodeCheckout, FeatureFlag::discount};
    struct Case {
        const char *name;
        VisibilityInputs inputs;
        QStringList expected;
    };
    // Each condition adds its own sections: a manager gets analytics and promotions, more than one
    // store the store location, and shift tracking the two shift sections. No store list counts
    // like a single store. The last case meets all three conditions, 12 + 2 + 1 + 2 = 17, which is
    // every section.
    const Case cases[] = {
        {"cashier, one store",
         {.isManager = false, .storeCount = 1, .features = retail},
         kEveryone},
        {"cashier, no store list",
         {.isManager = false, .storeCount = 0, .features = {}},
         kEveryone},
        {"owner, one store",
         {.isManager = true, .storeCount = 1, .features = retail},
         with(kEveryone, {"analytics", "promotions"})},
        {"cashier, two stores",
         {.isManager = false, .storeCount = 2, .features = retail},
         with(kEveryone, {"storeLocation"})},
        {"cashier, shift tracking",
         {.isManager = false, .storeCount = 1, .features = shifts},
         with(kEveryone, {"shiftDrawer", "shiftReports"})},
        {"owner, three stores, shift tracking",
         {.isManager = true, .storeCount = 3, .features = shifts},
         keys(allSections())},
    };
    for (const Case &c : cases)
        EXPECT_EQ(keys(visibleSections(c.inputs)), c.expected) << c.name;
}

TEST(SettingsControls, ChipsAndFeatureRowsFollowTheState)
{
    const QList<TemplateChip> chips = templateChips(BusinessTemplate::restaurant);
    ASSERT_EQ(chips.size(), 6);
    EXPECT_EQ(chips[0].label, "Retail POS");
    EXPECT_FALSE(chips[0].active);
    EXPECT_EQ(chips[1].name, "restaurant");
    EXPECT_TRUE(chips[1].active);
    EXPECT_EQ(chips[5].label, "Service Center");

    // Only two features are on, yet all fourteen get a row, in a fixed order. The set decides isOn
    // and not which rows exist.
    const QList<FeatureRow> rows =
        featureRows(FeatureSet{FeatureFlag::shiftTracking, FeatureFlag::tableManagement});
    ASSERT_EQ(rows.size(), 14);
    EXPECT_EQ(rows.first().title, "Table Management");
    EXPECT_TRUE(rows.first().isOn);
    EXPECT_EQ(rows[1].name, "kitchenOrder");
    EXPECT_FALSE(rows[1].isOn);
    EXPECT_EQ(rows.last().title, "Shift Drawer Tracking");
    EXPECT_TRUE(rows.last().isOn);
    // Catches a feature that was added without an icon.
    for (const FeatureRow &row : rows)
        EXPECT_FALSE(row.glyph.isEmpty()) << row.name.toStdString();
}

TEST(SettingsControls, Texts)
{
    EXPECT_EQ(colorModeSubtitle(false), "Clean Light Palette");
    EXPECT_EQ(colorModeSubtitle(true), "Dark Palette (Custom Hexes)");
    EXPECT_EQ(printerModeLabels(),
              (QStringList{"None (Skip)", "PDF Preview", "Thermal USB", "Thermal Network"}));
    EXPECT_EQ(thermalPortLine(9100), "E.g. 192.168.1.200 (Port: 9100)");
    EXPECT_EQ(lanFailedText("no"), "Failed to apply config: no");
    EXPECT_EQ(thresholdText(60), "60ms");
    // An emptied field shows the stored text; typed text stays; an emptied stored text stays empty.
    EXPECT_EQ(refilledField("", "Thanks!"), "Thanks!");
    EXPECT_EQ(refilledField("Mine", "Thanks!"), "Mine");
    EXPECT_EQ(refilledField("", ""), "");
}

TEST(SettingsControls, SliderValuesAreWholeMillisecondsInRange)
{
    // The value is rounded to a whole number and held between 20 and 150: 149.6 becomes 150, 10 is
    // raised to 20 and 900 is cut to 150. NaN, which compares false with every bound, must come
    // out as 20.
    struct Case {
        double value;
        int expected;
    } const cases[] = {{150, 150},
                       {149.6, 150},
                       {60, 60},
                       {20, 20},
                       {10, 20},
                       {900, 150},
                       {std::numeric_limits<double>::quiet_NaN(), 20}};
    for (const Case &c : cases)
        EXPECT_EQ(thresholdFromSlider(c.value), c.expected) << c.value;
}

namespace
{

// Feeds `gapsMs` between key-downs of `text` then Enter; returns the final state.
struct Typing {
    scanpad::PadState state;
    // An arbitrary fixed start. Only the differences between key times matter, and the real clock
    // plays no part.
    QDateTime now = QDateTime(QDate(2026, 1, 15), QTime(10, 0, 0));
    bool cleared = false;

    // `field` is the text in the input when the key goes down, and `threshold` the longest average
    // in milliseconds that still passes; ordinary keys can leave both at their defaults.
    void key(qint64 afterMs, bool enter = false, const QString &field = {}, int threshold = 60)
    {
        // Time moves on before the key is handled, so `afterMs` is the gap since the previous key,
        // whether that was a character or Enter.
        now = now.addMSecs(afterMs);
        const auto outcome = scanpad::keyDown(state, now, enter, field, threshold);
        // keyDown hands back a new state, which must be stored or the next key would start from
        // the old one.
        state = outcome.state;
        cleared = outcome.clearField;
    }
};

} // namespace

TEST(ScannerTestPad, VerdictTable)
{
    struct Case {
        const char *name;
        QList<qint64> gaps; // before each key after the first; the last is the gap before Enter
        int threshold;
        QString average;
        bool passed;
    };
    // The gap before Enter counts like the others. An average equal to the threshold passes, and
    // the comparison is exact: (60 + 61) / 2 = 60.5 fails against 60. In the rounding case the
    // gaps sum to 86, and 86 / 8 = 10.75 is shown as 10.8.
    const Case cases[] = {
        {"scanner burst", {10, 10, 10, 10, 10}, 60, "10.0ms", true},
        {"slow typing", {200, 200, 200, 200, 200}, 60, "200.0ms", false},
        {"exactly the threshold", {50, 70, 60}, 60, "60.0ms", true},
        {"just above", {60, 61}, 60, "60.5ms", false},
        {"one decimal, halves away from zero",
         {10, 10, 11, 11, 11, 11, 11, 11},
         60,
         "10.8ms",
         true},
        {"single key then Enter: that one gap", {37}, 40, "37.0ms", true},
    };
    for (const Case &c : cases) {
        Typing t;
        t.key(0); // the first key records no gap
        // Stops one short, as the last gap belongs to the Enter below. With a single gap the loop
        // does not run at all.
        for (qsizetype i = 0; i + 1 < c.gaps.size(); ++i)
            t.key(c.gaps[i]);
        t.key(c.gaps.last(), true, "12345", c.threshold);
        const QString status =
            c.passed ? "PASSED (Hardware Scanner)" : "FAILED (Emulated human manual typing)";
        EXPECT_EQ(t.state.resultText,
                  "Result: 12345\nAverage Delay: " + c.average + "\nStatus: " + status)
            << c.name;
        EXPECT_EQ(t.state.tone, c.passed ? scanpad::Tone::passed : scanpad::Tone::failed) << c.name;
        EXPECT_TRUE(t.cleared) << c.name;
        // Measured afresh afterwards.
        EXPECT_TRUE(t.state.delaysMs.isEmpty()) << c.name;
        // The time of the last key is forgotten too, so the pause before the next scan is not
        // counted as a gap.
        EXPECT_FALSE(t.state.lastKeyTime) << c.name;
    }
}

TEST(ScannerTestPad, EnterWithoutAGapIsTooShortAndKeepsTheMeasurement)
{
    Typing t;
    EXPECT_EQ(t.state.resultText, "Awaiting scan...");
    EXPECT_EQ(t.state.tone, scanpad::Tone::awaiting);

    // Enter as the very first key.
    t.key(0, true, "");
    // A first key has nothing to be measured from, so there is no gap to average and no verdict.
    EXPECT_EQ(t.state.resultText, "Input too short to calibrate.");
    EXPECT_EQ(t.state.tone, scanpad::Tone::tooShort);
    EXPECT_TRUE(t.cleared);
    EXPECT_TRUE(t.state.delaysMs.isEmpty());

    // After a verdict, Enter in the empty field is too short again.
    t.key(500);
    t.key(10, true, "7", 300); // gaps 500 (from the Enter) and 10
    // The average is (500 + 10) / 2 = 255, within the threshold of 300. The 500 is there because
    // an Enter that was too short keeps its time, unlike one that gave a verdict.
    EXPECT_EQ(t.state.tone, scanpad::Tone::passed);
    t.key(3000, true, "");
    // The verdict cleared the last key time, so the 3000 ms pause is not recorded and this Enter
    // again finds no gaps.
    EXPECT_EQ(t.state.resultText, "Input too short to calibrate.");
    EXPECT_EQ(t.state.tone, scanpad::Tone::tooShort);
    EXPECT_TRUE(t.state.delaysMs.isEmpty());
    // That Enter is the last key: the next key's gap counts from it.
    t.key(25);
    EXPECT_EQ(t.state.delaysMs, (QList<qint64>{25}));
}
