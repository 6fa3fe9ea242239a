#pragma once

#include "core/state/scoped_controller.h"

#include <QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QString>

// What the register does with a code read by the barcode scanner: a member whose code it is gets
// attached to the active tab with their group's discount; otherwise the product with that SKU
// (any letter case) is added, whatever its stock. The register screen owns one and feeds it the
// scanner listener's codes; its notices are shown only while it (the screen) still exists.
class RegisterScanHandler : public ScopedController
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit RegisterScanHandler(QObject *parent = nullptr);

    // Handles one scanned code (trimmed, not empty) without waiting.
    Q_INVOKABLE void onScan(const QString &code);
    // The same, awaitable: ends once the code was handled.
    QCoro::Task<> handleScan(QString code);

Q_SIGNALS:
    // A scan was handled: a member attached, a product added, or nothing recognised.
    void scanHandled(const QString &code);

private:
    void onAttached(AppScope &scope) override;
};
