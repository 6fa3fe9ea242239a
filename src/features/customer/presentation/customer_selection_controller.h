#pragma once

#include "core/state/record_list_model.h"
#include "core/state/scoped_controller.h"
#include "features/customer/models/customer.h"
#include "features/customer/models/customer_rules.h"

#include <QAbstractItemModel>
#include <QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QString>

class CustomerGroupsNotifier;
class CustomersListNotifier;

// One row of the customer picker's list, its texts ready to draw.
struct CustomerPickerRow {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString initial MEMBER initial)
    Q_PROPERTY(QString badge MEMBER badge)
    Q_PROPERTY(bool hasBadge MEMBER hasBadge)
    Q_PROPERTY(QString contact MEMBER contact)
    Q_PROPERTY(bool attached MEMBER attached)
public:
    QString id;
    QString name;
    QString initial;
    QString badge; // the group's name in capitals, "NO GROUP"; empty without a group id
    bool hasBadge = false;
    QString contact;       // "Phone: … | Code: …"
    bool attached = false; // the customer of the active tab
    Customer customer;
    friend bool operator==(const CustomerPickerRow &, const CustomerPickerRow &) = default;
};

// One choice of the create form's group drop-down; the first is "no group" (empty id).
struct CustomerGroupChoice {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString label MEMBER label)
public:
    QString id;
    QString label;
    friend bool operator==(const CustomerGroupChoice &, const CustomerGroupChoice &) = default;
};

// The customer picker's logic: the search and its list, attaching a member (with the group's
// discount) to the active tab, detaching, and registering a new member that is attached at once.
class CustomerSelectionController : public ScopedController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    // CustomerPickerRow rows for the current search text.
    Q_PROPERTY(QAbstractItemModel *customers READ customers CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY listChanged)
    // "Failed to load customers: <error>", or empty.
    Q_PROPERTY(QString loadError READ loadError NOTIFY listChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY listChanged)
    Q_PROPERTY(bool hasAttachedCustomer READ hasAttachedCustomer NOTIFY attachedChanged)
    Q_PROPERTY(bool createMode READ createMode WRITE setCreateMode NOTIFY createModeChanged)
    // CustomerGroupChoice rows: "No Group (General/Retail)", then the loaded groups.
    Q_PROPERTY(QAbstractItemModel *groupChoices READ groupChoices CONSTANT)
    Q_PROPERTY(QString nameError READ nameError NOTIFY nameErrorChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
public:
    explicit CustomerSelectionController(QObject *parent = nullptr);

    const QString &searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    QAbstractItemModel *customers();
    const QList<CustomerPickerRow> &rows() const { return m_rows->records(); }
    bool loading() const { return m_loading; }
    const QString &loadError() const { return m_loadError; }
    bool empty() const { return !m_loading && m_loadError.isEmpty() && rows().isEmpty(); }
    bool hasAttachedCustomer() const { return m_hasAttached; }
    bool createMode() const { return m_createMode; }
    void setCreateMode(bool on);
    QAbstractItemModel *groupChoices();
    const QList<CustomerGroupChoice> &choices() const { return m_choices->records(); }
    const QString &nameError() const { return m_nameError; }
    bool saving() const { return m_saving; }

    // Back to the first view: empty search, no create form, no error.
    Q_INVOKABLE void reset();
    // Attaches the customer of row `row` with its group's discount, then asks to close.
    Q_INVOKABLE void attachCustomer(int row);
    // Detaches the active tab's customer (discount back to none 0), then asks to close.
    Q_INVOKABLE void detach();
    // "Register & Save": `groupChoice` is a row of groupChoices (0: no group).
    Q_INVOKABLE void saveCustomer(const QString &name, const QString &phone,
                                  const QString &memberCode, const QString &notes, int groupChoice);
    // The same, awaitable with the form's fields.
    QCoro::Task<> registerCustomer(customerrules::NewCustomerForm form);

Q_SIGNALS:
    void searchTextChanged();
    void listChanged();
    void attachedChanged();
    void createModeChanged();
    void nameErrorChanged();
    void savingChanged();
    // The dialog is done (a member attached or detached).
    void closeRequested();

private:
    void onAttached(AppScope &scope) override;
    void refreshList();
    void refreshChoices();
    void setNameError(QString text);
    void setSaving(bool saving);

    QString m_searchText;
    RecordListModel<CustomerPickerRow> *m_rows;
    RecordListModel<CustomerGroupChoice> *m_choices;
    bool m_loading = false;
    QString m_loadError;
    bool m_hasAttached = false;
    bool m_createMode = false;
    QString m_nameError;
    bool m_saving = false;
};

Q_DECLARE_METATYPE(CustomerPickerRow)
Q_DECLARE_METATYPE(CustomerGroupChoice)
