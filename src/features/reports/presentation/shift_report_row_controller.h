#pragma once

#include "core/state/scoped_controller.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>

class LastClosedShiftNotifier;

// The settings screen's "Last Shift Report" row: its subtitle, and a tap that opens the report of
// the shift closed last or says that none was closed.
class ShiftReportRowController : public ScopedController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY lastShiftChanged)
public:
    explicit ShiftReportRowController(QObject *parent = nullptr);

    QString subtitle() const;

    // Emits openReport(id) with a last closed shift; otherwise shows the notice for 4 s.
    Q_INVOKABLE void activate();

Q_SIGNALS:
    void lastShiftChanged();
    void openReport(const QString &shiftId);

protected:
    void onAttached(AppScope &scope) override;

private:
    LastClosedShiftNotifier *m_lastClosed = nullptr;
};
