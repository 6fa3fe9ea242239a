#pragma once

#include "core/state/operation.h"
#include "core/state/record_list_model.h"
#include "core/state/scoped_controller.h"
#include "features/settings/promotions/models/promotion_management_rules.h"

#include <QAbstractItemModel>
#include <QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QStringList>

// One day chip of the create dialog.
struct PromotionDayChip {
    Q_GADGET
    Q_PROPERTY(int day MEMBER day)
    Q_PROPERTY(QString letter MEMBER letter)
    Q_PROPERTY(bool selected MEMBER selected)
public:
    int day = 1; // 1 = Monday … 7 = Sunday
    QString letter;
    bool selected = false;
    friend bool operator==(const PromotionDayChip &, const PromotionDayChip &) = default;
};

// The logic of the create-promotion dialog: the choices that show or hide fields, the time and
// day restrictions, validation and the create request (done only on 201).
class CreatePromotionController : public ScopedController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList typeLabels READ typeLabels CONSTANT)
    Q_PROPERTY(QStringList appliesToLabels READ appliesToLabels CONSTANT)
    Q_PROPERTY(QStringList hourTexts READ hourTexts CONSTANT)
    Q_PROPERTY(QStringList minuteTexts READ minuteTexts CONSTANT)
    Q_PROPERTY(int typeIndex READ typeIndex WRITE setTypeIndex NOTIFY formChanged)
    Q_PROPERTY(int appliesToIndex READ appliesToIndex WRITE setAppliesToIndex NOTIFY formChanged)
    Q_PROPERTY(bool valueShown READ valueShown NOTIFY formChanged)
    Q_PROPERTY(QString valueLabel READ valueLabel NOTIFY formChanged)
    Q_PROPERTY(bool targetShown READ targetShown NOTIFY formChanged)
    Q_PROPERTY(QString targetLabel READ targetLabel NOTIFY formChanged)
    Q_PROPERTY(QString startButtonText READ startButtonText NOTIFY formChanged)
    Q_PROPERTY(QString endButtonText READ endButtonText NOTIFY formChanged)
    Q_PROPERTY(bool hasTime READ hasTime NOTIFY formChanged)
    // PromotionDayChip rows, Monday to Sunday.
    Q_PROPERTY(QAbstractItemModel *days READ days CONSTANT)
    Q_PROPERTY(QString nameError READ nameError NOTIFY formChanged)
    Q_PROPERTY(QString valueError READ valueError NOTIFY formChanged)
    Q_PROPERTY(QString targetError READ targetError NOTIFY formChanged)
    Q_PROPERTY(Operation *creating READ creating CONSTANT)
public:
    explicit CreatePromotionController(QObject *parent = nullptr);

    QStringList typeLabels() const { return promotionmanagement::promoTypeLabels(); }
    QStringList appliesToLabels() const { return promotionmanagement::appliesToLabels(); }
    QStringList hourTexts() const { return promotionmanagement::twoDigitTexts(24); }
    QStringList minuteTexts() const { return promotionmanagement::twoDigitTexts(60); }
    int typeIndex() const;
    void setTypeIndex(int index);
    int appliesToIndex() const;
    void setAppliesToIndex(int index);
    bool valueShown() const { return promotionmanagement::valueShown(m_form.type); }
    QString valueLabel() const { return promotionmanagement::valueLabel(m_form.type); }
    bool targetShown() const { return promotionmanagement::targetShown(m_form.appliesTo); }
    QString targetLabel() const { return promotionmanagement::targetLabel(m_form.appliesTo); }
    QString startButtonText() const;
    QString endButtonText() const;
    bool hasTime() const { return m_form.startTime || m_form.endTime; }
    QAbstractItemModel *days() { return m_days; }
    const QList<int> &chosenDays() const { return m_form.days; }
    const QString &nameError() const { return m_errors.name; }
    const QString &valueError() const { return m_errors.value; }
    const QString &targetError() const { return m_errors.target; }
    Operation *creating() const { return m_creating; }

    // Back to a fresh form: percentage off, whole order, no times, no days, no messages.
    Q_INVOKABLE void reset();
    // The hour and minute a time picker starts at: now.
    Q_INVOKABLE int nowHour();
    Q_INVOKABLE int nowMinute();
    Q_INVOKABLE void setStartTime(int hour, int minute);
    Q_INVOKABLE void setEndTime(int hour, int minute);
    Q_INVOKABLE void clearTimes();
    Q_INVOKABLE void toggleDay(int day);
    // "Create" with the typed fields.
    Q_INVOKABLE void create(const QString &name, const QString &description, const QString &value,
                            const QString &target, const QString &minOrderAmount);

    // The same, awaitable with the typed fields (the choices are the controller's); yields
    // whether the rule was created.
    QCoro::Task<bool> submit(QString name, QString description, QString value, QString target,
                             QString minOrderAmount);

Q_SIGNALS:
    void formChanged();
    // Created (201): the dialog closes with true.
    void created();

private:
    void setForm(promotionmanagement::PromotionForm form);
    void refreshDays();

    promotionmanagement::PromotionForm m_form;
    promotionmanagement::FormErrors m_errors;
    RecordListModel<PromotionDayChip, int> *m_days;
    Operation *m_creating;
};

Q_DECLARE_METATYPE(PromotionDayChip)
