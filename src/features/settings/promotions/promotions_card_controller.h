#pragma once

#include "core/state/operation.h"
#include "core/state/record_list_model.h"
#include "core/state/scoped_controller.h"

#include <QAbstractItemModel>
#include <QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QString>

// One row of the promotions section, its texts ready to draw.
struct PromotionRow {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString badge MEMBER badge)
    Q_PROPERTY(bool local MEMBER local)
    Q_PROPERTY(QString secondLine MEMBER secondLine)
    Q_PROPERTY(QString deleteQuestion MEMBER deleteQuestion)
public:
    QString id;
    QString name;
    QString badge;      // "Local Store" or "Admin Template"
    bool local = false; // the store's own rule: it may be deleted here
    QString secondLine; // the description, or "<type label> on <applies to>"
    QString deleteQuestion;
    friend bool operator==(const PromotionRow &, const PromotionRow &) = default;
};

// The promotions section of the settings: the first rules of the list, the count, deleting a
// store's own rule, and reloading after a create.
class PromotionsCardController : public ScopedController
{
    Q_OBJECT
    QML_ELEMENT
    // PromotionRow rows: at most the first five rules.
    Q_PROPERTY(QAbstractItemModel *rules READ rules CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY listChanged)
    // "<n> rules active or configured", n counting the whole list.
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY listChanged)
    Q_PROPERTY(Operation *deletion READ deletion CONSTANT)
public:
    explicit PromotionsCardController(QObject *parent = nullptr);

    QAbstractItemModel *rules();
    const QList<PromotionRow> &rows() const { return m_rows->records(); }
    bool loading() const { return m_loading; }
    const QString &subtitle() const { return m_subtitle; }
    Operation *deletion() const { return m_deletion; }

    // Deletes the rule of `row` when it is the store's own (after the confirmation); admin
    // templates are never sent.
    Q_INVOKABLE void deleteRule(int row);
    // A rule was created: the list is loaded again.
    Q_INVOKABLE void reload();

    // The delete, awaitable; yields whether the rule was deleted.
    QCoro::Task<bool> remove(int row);

Q_SIGNALS:
    void listChanged();

private:
    void onAttached(AppScope &scope) override;
    void refresh();

    RecordListModel<PromotionRow> *m_rows;
    bool m_loading = false;
    QString m_subtitle;
    Operation *m_deletion;
};

Q_DECLARE_METATYPE(PromotionRow)
