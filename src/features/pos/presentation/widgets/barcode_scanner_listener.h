#pragma once

#include "features/pos/models/scan_rules.h"

#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QString>

class AppScope;
class Clock;
class ScannerThresholdNotifier;

// Wraps the register's content and hears a keyboard-wedge barcode scanner typing into it: every
// key-down typed while the keyboard focus is inside it (a focused text field included) goes
// through the scan rule, and a completed code is emitted as scanned(). It only observes: the
// keys reach their controls as if it were not there. Keys typed into a popup or dialog over it
// are not its own (popups are not its descendants).
//
// It is a focus scope that takes the focus when it is first shown. Keys are timed by their
// events' timestamps (the scope's Clock for events without one); the gap threshold is read from
// scannerThresholdProvider at each key.
class BarcodeScannerListener : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit BarcodeScannerListener(QQuickItem *parent = nullptr);
    ~BarcodeScannerListener() override;

    // Uses `scope` instead of the one of the QML engine (C++ without QML); the first one wins.
    void attach(AppScope &scope);

    // Whether the key event being delivered right now is the Enter that completed a scan: a
    // text field inside reads it from its own Enter handler to leave that code to the scanner.
    Q_INVOKABLE bool isDeliveringScanEnter() const { return m_deliveringScanEnter; }

    const ScanBuffer &buffer() const { return m_buffer; }

Q_SIGNALS:
    void scanned(const QString &code);

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateWatch();
    bool ownsFocus() const;

    AppScope *m_scope = nullptr;
    Clock *m_clock = nullptr;
    ScannerThresholdNotifier *m_threshold = nullptr;
    QPointer<QQuickWindow> m_watched;
    ScanBuffer m_buffer;
    bool m_focusRequested = false;
    bool m_deliveringScanEnter = false;
};
