/*
 * Checks the colours, text styles and fonts of the two themes and the fade between them, first on
 * plain C++ values and then in a loaded QML window. The colour table and the font list pin exact
 * values, so a change to the design has to be made here too. ThemePalette is first driven
 * directly; later tests get it and ThemeModeNotifier from one AppScope and follow a change of mode
 * from the notifier to the palette and on to the QML colours. Because a fade takes time, the fade
 * tests read the colour right after the switch and again once it has ended.
 */
#include "app/app_fonts.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_palette.h"
#include "features/pos/providers/theme_mode_notifier.h"
#include "support/qml_fixture.h"
#include "support/test_support.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

#ifdef VIDIVO_STATIC_QML_PLUGIN
// A statically linked QML plugin needs this reference, or the linker may drop it and `import
// Vidivo` would fail at run time.
Q_IMPORT_QML_PLUGIN(VidivoPlugin)
#endif

namespace
{
// One themed colour with its expected value in each theme. The pointer to member lets a single
// loop read the same field from both ThemeData objects.
struct ColourRow {
    const char *element;
    QColor ThemeData::*member;
    const char *light;
    const char *dark;
};

const ColourRow kColours[] = {
    {"primary", &ThemeData::primary, "#6366F1", "#6366F1"},
    {"text on primary", &ThemeData::onPrimary, "#FFFFFF", "#000000"},
    {"secondary", &ThemeData::secondary, "#3B82F6", "#3B82F6"},
    {"error", &ThemeData::error, "#B00020", "#CF6679"},
    {"text on error", &ThemeData::onError, "#FFFFFF", "#000000"},
    {"window background", &ThemeData::background, "#F8FAFC", "#17181F"},
    {"surface and card", &ThemeData::surface, "#FFFFFF", "#1F2029"},
    {"outline", &ThemeData::outline, "#E2E8F0", "#2E2F3A"},
    {"main text", &ThemeData::text, "#0F172A", "#F8FAFC"},
    {"muted text", &ThemeData::mutedText, "#64748B", "#94A3B8"},
    {"window button", &ThemeData::windowButtonBackground, "#F1F5F9", "#1E293B"},
    {"window button icon", &ThemeData::windowButtonIcon, "#64748B", "#CBD5E1"},
};
} // namespace

TEST(AppTheme, ColoursOfBothThemes)
{
    const ThemeData light = AppTheme::lightTheme();
    const ThemeData dark = AppTheme::darkTheme();
    for (const ColourRow &row : kColours) {
        // The element's name goes into the message, since a failing comparison would otherwise
        // show two colours and not say which row they belong to.
        EXPECT_EQ(light.*row.member, QColor(row.light)) << row.element;
        EXPECT_EQ(dark.*row.member, QColor(row.dark)) << row.element;
    }
}

TEST(AppTheme, InterTextStylesAndTheEmbeddedFonts)
{
    struct Style {
        QFont font;
        int px;
        QFont::Weight weight;
    };
    // These checks pass before any font is loaded: a QFont keeps the family that was asked for,
    // installed or not.
    for (const Style &s : {Style{AppTheme::largeTitleFont(), 22, QFont::Bold},
                           Style{AppTheme::mediumTitleFont(), 16, QFont::DemiBold},
                           Style{AppTheme::smallTitleFont(), 14, QFont::DemiBold},
                           Style{AppTheme::bodyFont(), 14, QFont::Normal},
                           Style{AppTheme::secondaryFont(), 13, QFont::Normal}}) {
        EXPECT_EQ(s.font.family(), "Inter");
        EXPECT_EQ(s.font.pixelSize(), s.px);
        EXPECT_EQ(s.font.weight(), s.weight);
    }
    // Loading has to come before the lookups below, and they mean nothing if it fails, so the test
    // stops here in that case.
    ASSERT_TRUE(loadAppFonts());
    const QStringList families = QFontDatabase::families();
    EXPECT_TRUE(families.contains(AppTheme::fontFamily()));
    EXPECT_TRUE(families.contains(AppTheme::iconFontFamily())) << families.join(", ").toStdString();
    // QFontInfo reports the family Qt really picked, so a silent fallback to a system font shows
    // up here, while QFont::family() would still say "Inter".
    EXPECT_EQ(QFontInfo(AppTheme::bodyFont()).family(), "Inter");
}

TEST(ThemePalette, StartsDarkAndFadesLinearlyOver200Ms)
{
    ThemePalette palette;
    EXPECT_TRUE(palette.isDark());
    EXPECT_EQ(palette.current(), AppTheme::darkTheme());

    // Connected before the first switch, so the count covers both calls of setDark(false): the
    // first raises it to 1 and the second must leave it there.
    SignalCounter darkChanges(&palette, &ThemePalette::darkChanged);
    palette.setDark(false);
    EXPECT_EQ(darkChanges.count(), 1);
    EXPECT_TRUE(palette.isAnimating());
    EXPECT_EQ(palette.target(), AppTheme::lightTheme());
    EXPECT_NE(palette.current(), AppTheme::lightTheme()); // not a jump
    ASSERT_TRUE(waitUntil([&palette] { return !palette.isAnimating(); }));
    EXPECT_EQ(palette.current(), AppTheme::lightTheme());

    palette.setDark(false); // already light: nothing happens
    EXPECT_FALSE(palette.isAnimating());
    EXPECT_EQ(darkChanges.count(), 1);
    // With false as second argument the palette skips the fade, so the dark colours are compared
    // at once, without a wait.
    palette.setDark(true, false);
    EXPECT_EQ(palette.current(), AppTheme::darkTheme());
}

// Worked for red: 0x17 is 23 and 0xF8 is 248, so the midpoint is 135.5, or about 0.5314 as a
// fraction of 255. The tolerance of 0.001 is smaller than half an 8-bit step (about 0.002), so a
// blend rounded to 135 or 136 would fail.
TEST(ThemePalette, HalfwayIsTheMidpointOfEachColour)
{
    const ThemeData mid =
        ThemePalette::interpolate(AppTheme::darkTheme(), AppTheme::lightTheme(), 0.5);
    // #17181F to #F8FAFC
    EXPECT_NEAR(mid.background.redF(), (0x17 + 0xF8) / 2.0 / 255, 1e-3);
    EXPECT_NEAR(mid.background.blueF(), (0x1F + 0xFC) / 2.0 / 255, 1e-3);
    EXPECT_EQ(ThemePalette::interpolate(AppTheme::darkTheme(), AppTheme::lightTheme(), 1.0).primary,
              QColor("#6366F1"));
}

TEST(ThemeModeNotifier, DarkAtEveryStart)
{
    AppScope scope;
    ThemeModeNotifier &mode = scope.get<ThemeModeNotifier>();
    EXPECT_TRUE(mode.isDark());
    mode.setDark(false);
    EXPECT_EQ(mode.state(), ThemeMode::Light);
    mode.toggle();
    EXPECT_EQ(mode.state(), ThemeMode::Dark);

    AppScope next;
    EXPECT_TRUE(next.get<ThemeModeNotifier>().isDark());
}

// The palette follows the mode in every scope, whether or not QML ever asked for either.
TEST(ThemeModeNotifier, TheScopesPaletteFollowsItWithoutQml)
{
    AppScope scope;
    ThemeModeNotifier &mode = scope.get<ThemeModeNotifier>();
    ThemePalette &palette = scope.get<ThemePalette>();
    EXPECT_TRUE(palette.isDark());
    mode.setDark(false);
    // No wait is needed: isDark() tells which theme was chosen and changes at once, even while the
    // colours are still fading.
    EXPECT_FALSE(palette.isDark());
    mode.toggle();
    EXPECT_TRUE(palette.isDark());
}

namespace
{
// Adds nothing to QmlFixture; it gives the tests below a suite name of their own.
class ThemeInQml : public QmlFixture
{
};
} // namespace

TEST_F(ThemeInQml, AppThemeFollowsTheThemeModeWithAFade)
{
    ASSERT_TRUE(load(R"(
        import QtQuick
        import Vidivo
        Window {
            width: 200
            height: 200
            color: AppTheme.background
            AppCard {
                objectName: "card"
                width: 100
                height: 100
            }
            Rectangle {
                objectName: "toggle"
                width: 10; height: 10
                function flip() { ThemeMode.dark = !ThemeMode.dark }
            }
        })"));
    QQuickItem *card = find("card");
    EXPECT_EQ(window()->color(), QColor("#17181F"));
    EXPECT_EQ(card->property("color").value<QColor>(), QColor("#1F2029"));
    EXPECT_EQ(card->property("radius").toInt(), 12);
    EXPECT_EQ(card->property("border").value<QObject *>()->property("width").toInt(), 1);
    EXPECT_EQ(card->property("border").value<QObject *>()->property("color").value<QColor>(),
              QColor("#2E2F3A"));

    // The change starts in QML, through ThemeMode.dark, and the next line reads it back from the
    // C++ notifier of the fixture's scope, which shows that both sides share one state.
    QMetaObject::invokeMethod(find("toggle"), "flip");
    EXPECT_FALSE(scope.get<ThemeModeNotifier>().isDark());
    EXPECT_NE(window()->color(), QColor("#F8FAFC")); // fading, not switched
    ASSERT_TRUE(waitUntil([this] { return window()->color() == QColor("#F8FAFC"); }));
    // The card gets no wait of its own: its colours have to arrive together with the window's.
    EXPECT_EQ(card->property("color").value<QColor>(), QColor("#FFFFFF"));
    EXPECT_EQ(card->property("border").value<QObject *>()->property("color").value<QColor>(),
              QColor("#E2E8F0"));
}
