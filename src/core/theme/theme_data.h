#pragma once

#include <QColor>
#include <QMetaType>

// The colours of one theme (light or dark) as plain values.
struct ThemeData {
    Q_GADGET
    Q_PROPERTY(QColor primary MEMBER primary)
    Q_PROPERTY(QColor onPrimary MEMBER onPrimary)
    Q_PROPERTY(QColor secondary MEMBER secondary)
    Q_PROPERTY(QColor error MEMBER error)
    Q_PROPERTY(QColor onError MEMBER onError)
    Q_PROPERTY(QColor background MEMBER background)
    Q_PROPERTY(QColor surface MEMBER surface)
    Q_PROPERTY(QColor outline MEMBER outline)
    Q_PROPERTY(QColor text MEMBER text)
    Q_PROPERTY(QColor mutedText MEMBER mutedText)
    Q_PROPERTY(QColor windowButtonBackground MEMBER windowButtonBackground)
    Q_PROPERTY(QColor windowButtonIcon MEMBER windowButtonIcon)
public:
    QColor primary;
    QColor onPrimary;
    QColor secondary;
    QColor error;
    QColor onError;
    // Window background.
    QColor background;
    // Surfaces and cards (also the sidebar and the title bar).
    QColor surface;
    // Outlines, dividers and card borders.
    QColor outline;
    QColor text;
    // Muted body text.
    QColor mutedText;
    // The small window buttons of the full-screen panels.
    QColor windowButtonBackground;
    QColor windowButtonIcon;

    friend bool operator==(const ThemeData &, const ThemeData &) = default;
};
Q_DECLARE_METATYPE(ThemeData)
