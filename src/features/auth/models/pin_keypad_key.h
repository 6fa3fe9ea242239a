#pragma once

#include <QString>
#include <Qt>
#include <optional>

// The keypad key a physical key stands for on a PIN pad: Backspace is "back"; Escape, Delete and
// Clear are "C"; 0-9 on the main row or the numeric keypad (same key codes, another modifier) are
// that digit. None for any other key and for auto-repeats, so the event goes on.
[[nodiscard]] inline std::optional<QString> pinKeypadKey(int key, bool autoRepeat)
{
    if (autoRepeat)
        return std::nullopt;
    switch (key) {
    case Qt::Key_Backspace:
        return QStringLiteral("back");
    case Qt::Key_Escape:
    case Qt::Key_Delete:
    case Qt::Key_Clear:
        return QStringLiteral("C");
    default:
        break;
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return QString(QChar(u'0' + (key - Qt::Key_0)));
    return std::nullopt;
}
