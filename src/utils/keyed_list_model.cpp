#include "utils/keyed_list_model.h"

#include <QHash>
#include <QSet>

KeyedListModel::KeyedListModel(QString keyField, QObject *parent)
    : QAbstractListModel(parent), m_keyField(std::move(keyField))
{
}

QStringList KeyedListModel::keysOf(const QVariantList &rows) const
{
    QStringList keys;
    keys.reserve(rows.size());
    QHash<QString, int> seen;
    for (const QVariant &row : rows) {
        const QVariant value = row.toMap().value(m_keyField);
        QString key = value.isValid() ? value.toString() : QString();
        // The n-th row with the same key is keyed apart from the first.
        const int repeat = seen[key]++;
        if (repeat > 0 || !value.isValid())
            key += QLatin1Char('\x1f') + QString::number(repeat);
        keys << key;
    }
    return keys;
}

void KeyedListModel::setRows(const QVariantList &rows)
{
    const QStringList newKeys = keysOf(rows);
    const int oldCount = count();

    // Rows whose key is gone leave first, from the end so indexes stay valid.
    const QSet<QString> wanted(newKeys.cbegin(), newKeys.cend());
    for (int i = int(m_keys.size()) - 1; i >= 0; --i) {
        if (wanted.contains(m_keys.at(i)))
            continue;
        int first = i;
        while (first > 0 && !wanted.contains(m_keys.at(first - 1)))
            --first;
        beginRemoveRows({}, first, i);
        m_keys.remove(first, i - first + 1);
        m_rows.remove(first, i - first + 1);
        endRemoveRows();
        i = first;
    }

    // Then place each wanted row at its position: in place already, moved up, or new.
    for (int i = 0; i < int(newKeys.size()); ++i) {
        const QString &key = newKeys.at(i);
        if (i < int(m_keys.size()) && m_keys.at(i) == key) {
            if (m_rows.at(i) != rows.at(i)) {
                m_rows[i] = rows.at(i);
                const QModelIndex at = index(i);
                emit dataChanged(at, at, {ModelDataRole});
            }
            continue;
        }
        const qsizetype from = m_keys.indexOf(key, i + 1);
        if (from >= 0) {
            beginMoveRows({}, int(from), int(from), {}, i);
            m_keys.move(from, i);
            m_rows.move(from, i);
            endMoveRows();
            if (m_rows.at(i) != rows.at(i)) {
                m_rows[i] = rows.at(i);
                const QModelIndex at = index(i);
                emit dataChanged(at, at, {ModelDataRole});
            }
            continue;
        }
        beginInsertRows({}, i, i);
        m_keys.insert(i, key);
        m_rows.insert(i, rows.at(i));
        endInsertRows();
    }

    if (count() != oldCount)
        emit countChanged();
}

QVariantMap KeyedListModel::get(int row) const
{
    return row >= 0 && row < count() ? m_rows.at(row).toMap() : QVariantMap();
}

int KeyedListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant KeyedListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    if (role == ModelDataRole)
        return m_rows.at(index.row());
    if (role == KeyRole)
        return m_keys.at(index.row());
    return {};
}

QHash<int, QByteArray> KeyedListModel::roleNames() const
{
    return {{ModelDataRole, "modelData"}, {KeyRole, "key"}};
}
