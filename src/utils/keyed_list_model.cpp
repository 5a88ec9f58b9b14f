#include "utils/keyed_list_model.h"

KeyedListModel::KeyedListModel(QString keyField, QObject *parent)
    : RecordListModel(parent), m_keyField(std::move(keyField))
{
}

void KeyedListModel::setRows(const QVariantList &rows)
{
    const QStringList newKeys = keysOf(int(rows.size()), [&](int i) {
        const QVariant value = rows.at(i).toMap().value(m_keyField);
        if (!value.isValid())
            return QString();
        // A key that is there but empty is a key, not a keyless row.
        const QString key = value.toString();
        return key.isNull() ? QStringLiteral("") : key;
    });
    const int oldCount = count();

    // The keys move with the rows, so a view asking between two steps reads the right one.
    Steps steps;
    steps.remove = [this](int first, int last) {
        m_rows.remove(first, last - first + 1);
        m_keys.remove(first, last - first + 1);
    };
    steps.move = [this](int from, int to) {
        m_rows.move(from, to);
        m_keys.move(from, to);
    };
    steps.insert = [this, &rows, &newKeys](int first, int n, int source) {
        for (int k = 0; k < n; ++k) {
            m_rows.insert(first + k, rows.at(source + k));
            m_keys.insert(first + k, newKeys.at(source + k));
        }
    };
    steps.differs = [this, &rows](int row) {
        if (m_rows.at(row) == rows.at(row))
            return false;
        m_rows[row] = rows.at(row);
        return true;
    };
    // No replaceAll: the rows always go by steps.
    apply(m_keys, newKeys, steps);

    if (count() != oldCount)
        emit countChanged();
}
