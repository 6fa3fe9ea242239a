/*
 * Holds the choices of the create-promotion dialog, checks them together with the typed texts and
 * sends the request. Each choice setter copies m_form, changes the copy and passes it to setForm,
 * which updates the day chips and emits formChanged. The typed texts stay in the dialog until
 * create or submit receives them. submit validates first and sends only a form without errors;
 * success is announced by created().
 */
#include "features/settings/promotions/create_promotion_controller.h"

#include "core/messages/message_bar_notifier.h"
#include "core/platform/clock.h"
#include "core/state/app_scope.h"
#include "core/state/start_detached.h"
#include "features/pos/providers/promotion_provider.h"

#include <QDateTime>
#include <QPointer>

using namespace promotionmanagement;

CreatePromotionController::CreatePromotionController(QObject *parent)
    : ScopedController(parent), m_days(new RecordListModel<PromotionDayChip, int>(
                                    [](const PromotionDayChip &chip) { return chip.day; }, this)),
      m_creating(new Operation(QStringLiteral("Failed to create promotion"), this))
{
    // setForm rebuilds the chips only when the days change, so without this call the model would
    // stay empty until the first toggle.
    refreshDays();
}

int CreatePromotionController::typeIndex() const
{
    return int(promoTypes().indexOf(m_form.type));
}

void CreatePromotionController::setTypeIndex(int index)
{
    // The index is a position in promoTypes(), so typeLabels() must keep the same order. An index
    // outside the list, such as -1 for no selection, leaves the form alone.
    const QList<PromoType> types = promoTypes();
    if (index < 0 || index >= types.size())
        return;
    PromotionForm form = m_form;
    form.type = types.at(index);
    setForm(std::move(form));
}

int CreatePromotionController::appliesToIndex() const
{
    return int(appliesToValues().indexOf(m_form.appliesTo));
}

void CreatePromotionController::setAppliesToIndex(int index)
{
    const QStringList values = appliesToValues();
    if (index < 0 || index >= values.size())
        return;
    PromotionForm form = m_form;
    form.appliesTo = values.at(index);
    setForm(std::move(form));
}

QString CreatePromotionController::startButtonText() const
{
    return promotionmanagement::startButtonText(m_form.startTime);
}

QString CreatePromotionController::endButtonText() const
{
    return promotionmanagement::endButtonText(m_form.endTime);
}

void CreatePromotionController::setForm(PromotionForm form)
{
    // Has to be worked out before the move, which overwrites the old days and empties the new
    // form.
    const bool daysChanged = form.days != m_form.days;
    m_form = std::move(form);
    if (daysChanged)
        refreshDays();
    Q_EMIT formChanged();
}

void CreatePromotionController::refreshDays()
{
    // Days count from 1 and the array from 0, so day 3 takes letters[2], "W". T and S occur twice,
    // which is why the chips are identified by day and not by letter.
    static const QString letters[] = {QStringLiteral("M"), QStringLiteral("T"), QStringLiteral("W"),
                                      QStringLiteral("T"), QStringLiteral("F"), QStringLiteral("S"),
                                      QStringLiteral("S")};
    QList<PromotionDayChip> chips;
    for (int day = 1; day <= 7; ++day)
        chips.append({day, letters[day - 1], m_form.days.contains(day)});
    m_days->setRecords(chips);
}

void CreatePromotionController::reset()
{
    // Cleared before setForm, whose formChanged signal then covers the error texts as well.
    // setForm emits even when the form is already fresh, so old messages do disappear.
    m_errors = {};
    setForm({});
}

int CreatePromotionController::nowHour()
{
    AppScope *s = scope();
    return s ? s->get<Clock>().now().time().hour() : 0;
}

int CreatePromotionController::nowMinute()
{
    AppScope *s = scope();
    return s ? s->get<Clock>().now().time().minute() : 0;
}

void CreatePromotionController::setStartTime(int hour, int minute)
{
    PromotionForm form = m_form;
    form.startTime = timeText(hour, minute);
    setForm(std::move(form));
}

void CreatePromotionController::setEndTime(int hour, int minute)
{
    PromotionForm form = m_form;
    form.endTime = timeText(hour, minute);
    setForm(std::move(form));
}

void CreatePromotionController::clearTimes()
{
    PromotionForm form = m_form;
    form.startTime.reset();
    form.endTime.reset();
    setForm(std::move(form));
}

void CreatePromotionController::toggleDay(int day)
{
    if (day < 1 || day > 7)
        return;
    PromotionForm form = m_form;
    // The namespace must be spelled out: inside this class, toggleDay alone means the member
    // function.
    form.days = promotionmanagement::toggleDay(form.days, day);
    setForm(std::move(form));
}

void CreatePromotionController::create(const QString &name, const QString &description,
                                       const QString &value, const QString &target,
                                       const QString &minOrderAmount)
{
    startDetached(submit(name, description, value, target, minOrderAmount),
                  QStringLiteral("Failed to create promotion"));
}

// The texts are taken by value so that they live in the coroutine's frame; references could
// outlive the caller's strings once the coroutine suspends.
QCoro::Task<bool> CreatePromotionController::submit(QString name, QString description,
                                                    QString value, QString target,
                                                    QString minOrderAmount)
{
    AppScope *s = scope();
    // The buttons are disabled while saving; a second call sends nothing either.
    if (!s || m_creating->working())
        co_return false;
    // The texts go into a local copy, so m_form keeps only the choices, and a failed attempt
    // leaves those as they were for another try.
    PromotionForm form = m_form;
    form.name = std::move(name);
    form.description = std::move(description);
    form.value = std::move(value);
    form.target = std::move(target);
    form.minOrderAmount = std::move(minOrderAmount);
    const FormErrors errors = validate(form);
    // The result is stored even when it has no errors, which removes the messages of an earlier
    // attempt. An identical result emits nothing.
    if (errors != m_errors) {
        m_errors = errors;
        Q_EMIT formChanged();
    }
    if (errors.any())
        co_return false;
    // The dialog or the whole scope may go away during the request. Both are checked after
    // co_await, before the message bar or a signal is used.
    QPointer<CreatePromotionController> self(this);
    QPointer<AppScope> scopeGuard(s);
    auto sending = s->get<PromotionsListNotifier>().create(createBody(form));
    const bool ok = co_await m_creating->run(std::move(sending));
    if (!self || !scopeGuard)
        co_return false;
    if (!ok) {
        // A failure has a message; another success status than 201 leaves the dialog quietly.
        if (m_creating->status() == Operation::Status::Failed && !m_creating->message().isEmpty())
            scopeGuard->get<MessageBarNotifier>().show(
                QStringLiteral("Failed to create promotion: ") + m_creating->message(),
                MessageBarState::Tone::Error);
        co_return false;
    }
    // Emitted after the guards and only on success, so a listener can close the dialog on it; no
    // member is touched afterwards.
    Q_EMIT created();
    co_return true;
}
