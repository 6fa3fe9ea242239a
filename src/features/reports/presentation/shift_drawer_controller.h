#pragma once

#include "core/state/scoped_controller.h"
#include "features/pos/models/shift_state.h"

#include <QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QString>

class Operation;
class ShiftNotifier;

// The settings screen's shift card: the open shift's texts, the dialogs' prefills, and opening
// and closing a shift with the amounts as typed. A success closes the dialog (opened() /
// closed()) and shows its notice for 4 s; a failure leaves the dialog open and shows nothing.
class ShiftDrawerController : public ScopedController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shiftOpen READ shiftOpen NOTIFY shiftChanged)
    Q_PROPERTY(QString title READ title NOTIFY shiftChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY shiftChanged)
    Q_PROPERTY(QString openingPrefill READ openingPrefill CONSTANT)
    // Both close fields start with the open shift's float ("100.0").
    Q_PROPERTY(QString closingPrefill READ closingPrefill NOTIFY shiftChanged)
    Q_PROPERTY(Operation *opening READ opening CONSTANT)
    Q_PROPERTY(Operation *closing READ closing CONSTANT)
public:
    explicit ShiftDrawerController(QObject *parent = nullptr);

    bool shiftOpen() const;
    QString title() const;
    QString subtitle() const;
    QString openingPrefill() const;
    QString closingPrefill() const;
    Operation *opening() const { return m_opening; }
    Operation *closing() const { return m_closing; }

    // Ignored while the same operation runs.
    Q_INVOKABLE void openShift(const QString &floatText, const QString &notes);
    Q_INVOKABLE void closeShift(const QString &expectedText, const QString &actualText,
                                const QString &notes);

    // The awaitable forms (tests): the notifier's result.
    QCoro::Task<bool> openNow(QString floatText, QString notes);
    QCoro::Task<bool> closeNow(QString expectedText, QString actualText, QString notes);

Q_SIGNALS:
    void shiftChanged();
    void opened();
    void closed();

protected:
    void onAttached(AppScope &scope) override;

private:
    ShiftState shift() const;

    ShiftNotifier *m_shifts = nullptr;
    Operation *m_opening;
    Operation *m_closing;
};
