/*
 * Switches theme by blending from the colours on screen to the target theme. setDark fixes both
 * ends and starts the animation; its steps pass an interpolated theme to show, which stores it and
 * signals only on a real change.
 */
#include "core/theme/theme_palette.h"

#include <QEasingCurve>

namespace
{
// Linear per channel, alpha included: from 0.2 to 0.6 at t = 0.25 gives 0.2 + 0.4 × 0.25 = 0.3.
QColor mix(const QColor &a, const QColor &b, double t)
{
    const auto channel = [t](double x, double y) { return x + (y - x) * t; };
    return QColor::fromRgbF(
        float(channel(a.redF(), b.redF())), float(channel(a.greenF(), b.greenF())),
        float(channel(a.blueF(), b.blueF())), float(channel(a.alphaF(), b.alphaF())));
}
} // namespace

ThemePalette::ThemePalette(QObject *parent)
    : QObject(parent), m_target(AppTheme::darkTheme()), m_current(m_target)
{
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    m_animation.setDuration(transitionMs);
    m_animation.setEasingCurve(QEasingCurve::Linear);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        show(interpolate(m_from, m_target, value.toDouble()));
    });
    // Ends on the theme's own values, whatever rounding the last blend left.
    connect(&m_animation, &QVariantAnimation::finished, this, [this] { show(m_target); });
}

void ThemePalette::setDark(bool dark, bool animate)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    m_target = dark ? AppTheme::darkTheme() : AppTheme::lightTheme();
    // Stopped before the branch below, or steps of an old fade would overwrite colours shown
    // without animation.
    m_animation.stop();
    Q_EMIT darkChanged();
    if (!animate) {
        show(m_target);
        return;
    }
    // A change during a fade starts the new fade from the colours on screen.
    m_from = m_current;
    m_animation.start();
}

// A colour added to ThemeData needs a line here too; without one it is an invalid QColor in each
// step of a fade.
ThemeData ThemePalette::interpolate(const ThemeData &from, const ThemeData &to, double t)
{
    ThemeData out;
    out.primary = mix(from.primary, to.primary, t);
    out.onPrimary = mix(from.onPrimary, to.onPrimary, t);
    out.secondary = mix(from.secondary, to.secondary, t);
    out.error = mix(from.error, to.error, t);
    out.onError = mix(from.onError, to.onError, t);
    out.background = mix(from.background, to.background, t);
    out.surface = mix(from.surface, to.surface, t);
    out.outline = mix(from.outline, to.outline, t);
    out.text = mix(from.text, to.text, t);
    out.mutedText = mix(from.mutedText, to.mutedText, t);
    out.windowButtonBackground = mix(from.windowButtonBackground, to.windowButtonBackground, t);
    out.windowButtonIcon = mix(from.windowButtonIcon, to.windowButtonIcon, t);
    return out;
}

QColor ThemePalette::withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

void ThemePalette::show(const ThemeData &data)
{
    // Keeps bindings quiet when the last step already matched the target and finished shows it
    // again.
    if (data == m_current)
        return;
    m_current = data;
    Q_EMIT colorsChanged();
}
