#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMetaProperty>
#include <QVariant>
#include <functional>

// Publishes a list of Q_GADGET records to QML, applying row-level changes.
//
// Roles are the record's properties plus "record" (the whole value). setRecords() keeps rows
// whose key is unchanged, so a view rebuilds only the delegates of rows that really changed.
template <typename T, typename Key = QString> class RecordListModel : public QAbstractListModel
{
public:
    using KeyOf = std::function<Key(const T &)>;

    explicit RecordListModel(KeyOf keyOf, QObject *parent = nullptr)
        : QAbstractListModel(parent), m_keyOf(std::move(keyOf))
    {
        const QMetaObject &meta = T::staticMetaObject;
        m_roles.insert(RecordRole, "record");
        for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
            m_roles.insert(RecordRole + 1 + (i - meta.propertyOffset()), meta.property(i).name());
    }

    const QList<T> &records() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_rows.size())
            return {};
        const T &row = m_rows.at(index.row());
        if (role == RecordRole)
            return QVariant::fromValue(row);
        const int property = role - RecordRole - 1 + T::staticMetaObject.propertyOffset();
        if (property < T::staticMetaObject.propertyOffset() ||
            property >= T::staticMetaObject.propertyCount())
            return {};
        return T::staticMetaObject.property(property).readOnGadget(&row);
    }

    QHash<int, QByteArray> roleNames() const override { return m_roles; }

    // Replaces the rows with `next`, as inserts, removals, moves and changes of single rows.
    void setRecords(const QList<T> &next)
    {
        const qsizetype oldSize = m_rows.size();
        const qsizetype newSize = next.size();
        qsizetype head = 0;
        while (head < oldSize && head < newSize && sameKey(m_rows[head], next[head]))
            ++head;
        qsizetype tail = 0;
        while (tail < oldSize - head && tail < newSize - head &&
               sameKey(m_rows[oldSize - 1 - tail], next[newSize - 1 - tail]))
            ++tail;

        // Rows in the unchanged prefix and suffix only need their values compared.
        for (qsizetype i = 0; i < head; ++i)
            update(i, next[i]);
        for (qsizetype i = 0; i < tail; ++i)
            update(oldSize - 1 - i, next[newSize - 1 - i]);

        // The middle: old [head, oldSize - tail) becomes new [head, newSize - tail).
        const qsizetype newEnd = newSize - tail;
        QHash<Key, int> wanted;
        for (qsizetype i = head; i < newEnd; ++i)
            wanted.insert(m_keyOf(next[i]), 0);
        for (qsizetype i = m_rows.size() - tail - 1; i >= head; --i) {
            if (!wanted.contains(m_keyOf(m_rows[i]))) {
                beginRemoveRows({}, int(i), int(i));
                m_rows.removeAt(i);
                endRemoveRows();
            }
        }
        for (qsizetype i = head; i < newEnd; ++i) {
            const Key key = m_keyOf(next[i]);
            const qsizetype middleEnd = m_rows.size() - tail;
            if (i < middleEnd && m_keyOf(m_rows[i]) == key) {
                update(i, next[i]);
                continue;
            }
            qsizetype from = -1;
            for (qsizetype j = i + 1; j < middleEnd; ++j) {
                if (m_keyOf(m_rows[j]) == key) {
                    from = j;
                    break;
                }
            }
            if (from >= 0) {
                beginMoveRows({}, int(from), int(from), {}, int(i));
                m_rows.move(from, i);
                endMoveRows();
                update(i, next[i]);
            } else {
                beginInsertRows({}, int(i), int(i));
                m_rows.insert(i, next[i]);
                endInsertRows();
            }
        }
        // Anything left between the rebuilt middle and the suffix was a duplicate key.
        while (m_rows.size() > newSize) {
            const int row = int(newEnd);
            beginRemoveRows({}, row, row);
            m_rows.removeAt(row);
            endRemoveRows();
        }
    }

    enum { RecordRole = Qt::UserRole + 1 };

private:
    bool sameKey(const T &a, const T &b) const { return m_keyOf(a) == m_keyOf(b); }

    void update(qsizetype row, const T &value)
    {
        if (m_rows[row] == value)
            return;
        m_rows[row] = value;
        const QModelIndex at = index(int(row));
        Q_EMIT dataChanged(at, at);
    }

    KeyOf m_keyOf;
    QList<T> m_rows;
    QHash<int, QByteArray> m_roles;
};
