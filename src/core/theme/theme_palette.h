/*
 * Offers the current theme's colours, fonts and sizes to QML as read-only properties. Most colour
 * getters read m_current, the colours on screen at that instant, and colorsChanged makes bindings
 * read them again during a fade. setDark moves m_dark and m_target at once, while m_current
 * follows through show. Values that do not depend on the theme are constant and have no signal.
 */
#pragma once

#include "core/theme/app_theme.h"
#include "core/theme/theme_data.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QVariantAnimation>

// A declaration is enough, since the constructor below takes the scope by reference and never uses
// it.
class AppScope;

// The colours of the current theme for the screens; a change of theme fades every colour
// from the old theme to the new one over 200 ms, linearly.
class ThemePalette : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool dark READ isDark NOTIFY darkChanged)
    Q_PROPERTY(QColor primary READ primary NOTIFY colorsChanged)
    Q_PROPERTY(QColor onPrimary READ onPrimary NOTIFY colorsChanged)
    Q_PROPERTY(QColor secondary READ secondary NOTIFY colorsChanged)
    Q_PROPERTY(QColor error READ error NOTIFY colorsChanged)
    Q_PROPERTY(QColor onError READ onError NOTIFY colorsChanged)
    Q_PROPERTY(QColor background READ background NOTIFY colorsChanged)
    Q_PROPERTY(QColor surface READ surface NOTIFY colorsChanged)
    Q_PROPERTY(QColor outline READ outline NOTIFY colorsChanged)
    Q_PROPERTY(QColor text READ text NOTIFY colorsChanged)
    Q_PROPERTY(QColor mutedText READ mutedText NOTIFY colorsChanged)
    Q_PROPERTY(QColor windowButtonBackground READ windowButtonBackground NOTIFY colorsChanged)
    Q_PROPERTY(QColor windowButtonIcon READ windowButtonIcon NOTIFY colorsChanged)
    // Tints of the primary colour (highlighted rows and marks).
    Q_PROPERTY(QColor primaryTint8 READ primaryTint8 NOTIFY colorsChanged)
    Q_PROPERTY(QColor primaryTint12 READ primaryTint12 NOTIFY colorsChanged)
    Q_PROPERTY(QColor primaryTint24 READ primaryTint24 NOTIFY colorsChanged)
    // Hover and press overlays of flat buttons, on either theme.
    Q_PROPERTY(QColor hoverOverlay READ hoverOverlay NOTIFY colorsChanged)
    Q_PROPERTY(QColor pressOverlay READ pressOverlay NOTIFY colorsChanged)
    // The controls' style's hint colour (placeholders, idle underlines, disabled text), for the
    // screens that draw the style's look themselves.
    Q_PROPERTY(QColor styleHint READ styleHint NOTIFY darkChanged)
    Q_PROPERTY(QColor online READ online CONSTANT)
    Q_PROPERTY(QColor offline READ offline CONSTANT)
    Q_PROPERTY(QColor offlineGlow READ offlineGlow CONSTANT)
    Q_PROPERTY(QColor destructive READ destructive CONSTANT)
    Q_PROPERTY(QColor success READ success CONSTANT)
    Q_PROPERTY(QColor warning READ warning CONSTANT)
    Q_PROPERTY(QColor destructivePressed READ destructivePressed CONSTANT)
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
    Q_PROPERTY(QString iconFontFamily READ iconFontFamily CONSTANT)
    Q_PROPERTY(QFont largeTitleFont READ largeTitleFont CONSTANT)
    Q_PROPERTY(QFont mediumTitleFont READ mediumTitleFont CONSTANT)
    Q_PROPERTY(QFont smallTitleFont READ smallTitleFont CONSTANT)
    Q_PROPERTY(QFont bodyFont READ bodyFont CONSTANT)
    Q_PROPERTY(QFont secondaryFont READ secondaryFont CONSTANT)
    Q_PROPERTY(int cardRadius READ cardRadius CONSTANT)
    Q_PROPERTY(int outlineWidth READ outlineWidth CONSTANT)
public:
    // Starts on the dark theme with no fade running; setDark(false, false) goes to the light one
    // without a transition.
    explicit ThemePalette(QObject *parent = nullptr);
    // Needs nothing from the scope. Delegating without an argument leaves the palette without a
    // QObject parent, so whoever creates it must also own it.
    explicit ThemePalette(AppScope &) : ThemePalette() {}

    // Milliseconds for a whole fade. A switch back halfway takes the full time again, from the
    // blend then on screen.
    static constexpr int transitionMs = 200;

    // The theme chosen, not the one on screen: it turns over when a fade starts.
    bool isDark() const { return m_dark; }
    // Switches to the light or dark theme; the colours fade unless `animate` is false.
    void setDark(bool dark, bool animate = true);
    // The theme being shown once any fade has ended.
    const ThemeData &target() const { return m_target; }
    // A blend of both themes while a fade runs, equal to target() afterwards.
    const ThemeData &current() const { return m_current; }
    // Still false inside a darkChanged handler, because setDark starts the animation after that
    // signal.
    bool isAnimating() const { return m_animation.state() == QAbstractAnimation::Running; }

    QColor primary() const { return m_current.primary; }
    QColor onPrimary() const { return m_current.onPrimary; }
    QColor secondary() const { return m_current.secondary; }
    QColor error() const { return m_current.error; }
    QColor onError() const { return m_current.onError; }
    QColor background() const { return m_current.background; }
    QColor surface() const { return m_current.surface; }
    QColor outline() const { return m_current.outline; }
    QColor text() const { return m_current.text; }
    QColor mutedText() const { return m_current.mutedText; }
    QColor windowButtonBackground() const { return m_current.windowButtonBackground; }
    QColor windowButtonIcon() const { return m_current.windowButtonIcon; }
    // The tints follow the primary colour through m_current; an alpha of 0.08 is about 20 of 255.
    QColor primaryTint8() const { return withAlpha(m_current.primary, 0.08); }
    QColor primaryTint12() const { return withAlpha(m_current.primary, 0.12); }
    QColor primaryTint24() const { return withAlpha(m_current.primary, 0.24); }
    // Taken from the text colour, so one rule serves both themes: the overlay darkens the light
    // theme and lightens the dark one.
    QColor hoverOverlay() const { return withAlpha(m_current.text, 0.06); }
    QColor pressOverlay() const { return withAlpha(m_current.text, 0.12); }
    // The words are read as AARRGGBB: 0x4c is 76 of 255, about 30 % white on dark; 0x60 is 96,
    // about 38 % black on light. It depends on m_dark alone, so it jumps with darkChanged instead
    // of fading.
    QColor styleHint() const { return QColor::fromRgba(m_dark ? 0x4cffffffu : 0x60000000u); }
    QColor online() const { return AppTheme::onlineColor(); }
    QColor offline() const { return AppTheme::offlineColor(); }
    // Can be constant because its base comes from AppTheme, not from m_current.
    QColor offlineGlow() const { return withAlpha(AppTheme::offlineColor(), 0.35); }
    QColor destructive() const { return AppTheme::destructiveColor(); }
    QColor success() const { return AppTheme::successColor(); }
    QColor warning() const { return AppTheme::warningColor(); }
    // A factor of 120 divides the HSV value by 1.2, so the red channel falls from 239 to about
    // 199.
    QColor destructivePressed() const { return AppTheme::destructiveColor().darker(120); }
    QString fontFamily() const { return AppTheme::fontFamily(); }
    QString iconFontFamily() const { return AppTheme::iconFontFamily(); }
    QFont largeTitleFont() const { return AppTheme::largeTitleFont(); }
    QFont mediumTitleFont() const { return AppTheme::mediumTitleFont(); }
    QFont smallTitleFont() const { return AppTheme::smallTitleFont(); }
    QFont bodyFont() const { return AppTheme::bodyFont(); }
    QFont secondaryFont() const { return AppTheme::secondaryFont(); }
    int cardRadius() const { return AppTheme::cardRadius; }
    int outlineWidth() const { return AppTheme::outlineWidth; }

    // The theme `t` of the way from `from` to `to` (0 ≤ t ≤ 1), colour by colour.
    static ThemeData interpolate(const ThemeData &from, const ThemeData &to, double t);

Q_SIGNALS:
    // Sent before any colour moves: target() is already the new theme, current() still the old
    // colours.
    void darkChanged();
    // One signal for the whole set, so a change of a single colour makes bindings on the others
    // read again too.
    void colorsChanged();

private:
    // Replaces the colour's own alpha rather than scaling it; `alpha` runs from 0 to 1.
    static QColor withAlpha(QColor color, double alpha);
    // The one place that changes m_current after construction, which keeps the colours and
    // colorsChanged in step.
    void show(const ThemeData &data);

    // Must agree with the theme the constructor loads; otherwise the first setDark to the theme
    // named here would return early and leave the wrong colours.
    bool m_dark = true;
    // The colours on screen when the latest fade began; not filled before the first one.
    ThemeData m_from;
    // Declared before m_current because the constructor copies m_current from it, and members are
    // initialised in this order.
    ThemeData m_target;
    ThemeData m_current;
    // Animates only the blend factor from 0 to 1, so all colours move in step.
    QVariantAnimation m_animation;
};
