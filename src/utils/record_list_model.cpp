#include "utils/record_list_model.h"

#include <QHash>
#include <QSet>

namespace {
// Past this many rows moved one by one, a reset is cheaper than the moves (each shifts the
// list) and the views lose little: most of what they showed has moved anyway.
constexpr int maxMoves = 32;
} // namespace

QVariantMap RecordListModel::get(int row) const
{
    if (row < 0 || row >= count())
        return {};
    ++m_built;
    return buildRow(row);
}

QVariantList RecordListModel::rows() const
{
    QVariantList out;
    out.reserve(count());
    for (int i = 0; i < count(); ++i)
        out.append(get(i));
    return out;
}

int RecordListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant RecordListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    if (role == ModelDataRole)
        return get(index.row());
    if (role == KeyRole)
        return keyAt(index.row());
    return {};
}

QHash<int, QByteArray> RecordListModel::roleNames() const
{
    return {{ModelDataRole, "modelData"}, {KeyRole, "key"}};
}

QStringList RecordListModel::keysOf(int size, const std::function<QString(int)> &keyOf)
{
    QStringList keys;
    keys.reserve(size);
    QHash<QString, int> seen;
    seen.reserve(size);
    for (int i = 0; i < size; ++i) {
        QString key = keyOf(i);
        // The n-th row with the same key is keyed apart from the first.
        const int repeat = seen[key]++;
        if (repeat > 0 || key.isNull())
            key += QLatin1Char('\x1f') + QString::number(repeat);
        keys << key;
    }
    return keys;
}

void RecordListModel::tellChanged(const QList<int> &rows)
{
    // Neighbouring rows go as one range.
    for (qsizetype i = 0; i < rows.size();) {
        qsizetype j = i;
        while (j + 1 < rows.size() && rows.at(j + 1) == rows.at(j) + 1)
            ++j;
        emit dataChanged(index(rows.at(i)), index(rows.at(j)), {ModelDataRole});
        i = j + 1;
    }
}

void RecordListModel::apply(QStringList keys, const QStringList &newKeys, const Steps &steps)
{
    const QSet<QString> wanted(newKeys.cbegin(), newKeys.cend());
    const QSet<QString> present(keys.cbegin(), keys.cend());
    int kept = 0;
    for (const QString &key : keys)
        kept += wanted.contains(key);
    const bool mayReset = bool(steps.replaceAll);
    // Mostly new rows (a new search, another agent): one reset instead of thousands of steps.
    if (mayReset && kept * 2 < int(newKeys.size()) && newKeys.size() > 8) {
        beginResetModel();
        steps.replaceAll();
        endResetModel();
        return;
    }

    // Rows whose key is gone leave first, from the end so indexes stay valid.
    for (int i = int(keys.size()) - 1; i >= 0; --i) {
        if (wanted.contains(keys.at(i)))
            continue;
        int first = i;
        while (first > 0 && !wanted.contains(keys.at(first - 1)))
            --first;
        beginRemoveRows({}, first, i);
        keys.remove(first, i - first + 1);
        steps.remove(first, i);
        endRemoveRows();
        i = first;
    }

    // Then place each wanted row at its position: in place already, moved up, or new.
    QList<int> changed;
    int moves = 0;
    for (int i = 0; i < int(newKeys.size()); ++i) {
        const QString &key = newKeys.at(i);
        if (i < int(keys.size()) && keys.at(i) == key) {
            if (steps.differs(i))
                changed.append(i);
            continue;
        }
        if (present.contains(key)) {
            if (mayReset && ++moves > maxMoves) {
                beginResetModel();
                steps.replaceAll();
                endResetModel();
                return;
            }
            const qsizetype from = keys.indexOf(key, i + 1);
            beginMoveRows({}, int(from), int(from), {}, i);
            keys.move(from, i);
            steps.move(int(from), i);
            endMoveRows();
            if (steps.differs(i))
                changed.append(i);
            continue;
        }
        // A run of new rows goes in as one insertion.
        int n = 1;
        while (i + n < int(newKeys.size()) && !present.contains(newKeys.at(i + n)))
            ++n;
        beginInsertRows({}, i, i + n - 1);
        for (int k = 0; k < n; ++k)
            keys.insert(i + k, newKeys.at(i + k));
        steps.insert(i, n, i);
        endInsertRows();
        i += n - 1;
    }
    tellChanged(changed);
}
