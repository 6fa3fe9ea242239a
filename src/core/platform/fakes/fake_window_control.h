/*
 * Appends each operation's name to a string list instead of touching a window, so a test can
 * compare the exact sequence, repeats included.
 */
#pragma once

#include "core/platform/window_control.h"

#include <QStringList>

// Records the window operations asked for, in order.
class FakeWindowControl : public WindowControl
{
    Q_OBJECT
public:
    using WindowControl::WindowControl;

    void close() override { calls.append(QStringLiteral("close")); }
    void minimize() override { calls.append(QStringLiteral("minimize")); }
    void maximize() override { calls.append(QStringLiteral("maximize")); }
    void startDragging() override { calls.append(QStringLiteral("startDragging")); }

    QStringList calls;
};
