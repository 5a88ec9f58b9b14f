#pragma once
#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <utility>

// A list for QML views over records: a delegate's map (`modelData`) is built from its record
// when the view asks for it, so rows never drawn cost no map. Rows are matched by a key from
// one refresh to the next: equal records are left alone, a changed one is updated in place,
// and only rows that came or went are inserted or removed. A refresh that brings equal records
// compares them and allocates nothing per row; one that brings the very list shown (shared
// data) costs nothing at all.
//
// Rows without a key, or with a key seen earlier in the same list, are keyed by their place
// among equals, so duplicates stay distinct. Delegates read the map as `modelData` and the
// key as `key`.
class RecordListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { ModelDataRole = Qt::UserRole + 1, KeyRole };

    int count() const { return recordCount(); }
    // One row's map, built now; empty outside the list.
    Q_INVOKABLE QVariantMap get(int row) const;
    // Every row's map, built now.
    QVariantList rows() const;
    // How many maps were built so far: what the views and callers asked for.
    qint64 builtRows() const { return m_built; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

protected:
    explicit RecordListModel(QObject *parent) : QAbstractListModel(parent) {}

    virtual int recordCount() const = 0;
    virtual QVariantMap buildRow(int row) const = 0;
    virtual QString keyAt(int row) const = 0;

    // The key of each row of a list whose records give `keyOf` (empty: none).
    static QStringList keysOf(int size, const std::function<QString(int)> &keyOf);

    // The edit steps that turn the rows shown (keyed `oldKeys`) into the rows keyed
    // `newKeys`. The subclass's hooks keep its rows in step with each signal; a change too
    // large for steps resets the model, unless there is no `replaceAll`: then it always goes
    // by steps.
    struct Steps {
        std::function<void(int first, int last)> remove;
        std::function<void(int from, int to)> move;
        std::function<void(int first, int count, int source)> insert; // from the new list
        std::function<bool(int row)> differs;                         // row of the new list
        std::function<void()> replaceAll;
    };
    void apply(QStringList oldKeys, const QStringList &newKeys, const Steps &steps);
    // Tells the views which rows among [0, size) changed in place.
    void tellChanged(const QList<int> &rows);

private:
    mutable qint64 m_built = 0;
};

// The model over a list of `Record`s (each with operator==): `key` names a record, `row` turns
// it into the delegate's map.
template <typename Record>
class RecordsModel final : public RecordListModel {
public:
    using Key = std::function<QString(const Record &)>;
    using Row = std::function<QVariantMap(const Record &)>;

    RecordsModel(Key key, Row row, QObject *parent = nullptr)
        : RecordListModel(parent), m_key(std::move(key)), m_row(std::move(row))
    {
    }

    const QList<Record> &records() const { return m_records; }

    void setRecords(QList<Record> records)
    {
        // The list shown, or one equal to it: nothing to tell.
        if (records.isSharedWith(m_records))
            return;
        const qsizetype size = records.size();
        if (size == m_records.size()) {
            QList<int> changed;
            bool sameKeys = true;
            for (qsizetype i = 0; i < size && sameKeys; ++i) {
                if (records.at(i) == m_records.at(i))
                    continue;
                if (m_key(records.at(i)) != m_key(m_records.at(i)))
                    sameKeys = false;
                else
                    changed.append(int(i));
            }
            // Duplicate keys keep their places too, since every key matched at its place.
            if (sameKeys) {
                m_records = std::move(records);
                tellChanged(changed);
                return;
            }
        }
        const int oldCount = count();
        // Far more rows than before (a first long list), or far fewer than a long list: a
        // reset, without working out the keys of the long one.
        if ((size > 2 * qsizetype(oldCount) && size > 8) || (oldCount > 2 * size && oldCount > 1000)) {
            beginResetModel();
            m_records = std::move(records);
            endResetModel();
            emit countChanged();
            return;
        }
        const QStringList newKeys = keysOf(int(size), [&](int i) { return m_key(records.at(i)); });
        Steps steps;
        steps.remove = [this](int first, int last) { m_records.remove(first, last - first + 1); };
        steps.move = [this](int from, int to) { m_records.move(from, to); };
        steps.insert = [this, &records](int first, int n, int source) {
            m_records.insert(first, n, Record());
            for (int k = 0; k < n; ++k)
                m_records[first + k] = records.at(source + k);
        };
        steps.differs = [this, &records](int row) {
            if (m_records.at(row) == records.at(row))
                return false;
            m_records[row] = records.at(row);
            return true;
        };
        steps.replaceAll = [this, &records] { m_records = records; };
        apply(keysOf(oldCount, [this](int i) { return m_key(m_records.at(i)); }), newKeys, steps);
        // Equal now: share the caller's list, so the next refresh with it costs nothing.
        m_records = std::move(records);
        if (count() != oldCount)
            emit countChanged();
    }

protected:
    int recordCount() const override { return int(m_records.size()); }
    QVariantMap buildRow(int row) const override { return m_row(m_records.at(row)); }
    QString keyAt(int row) const override
    {
        // The place among equal keys before it, as keysOf counts it.
        const QString key = m_key(m_records.at(row));
        int repeat = 0;
        for (int i = 0; i < row; ++i)
            repeat += m_key(m_records.at(i)) == key;
        return repeat > 0 || key.isNull() ? key + QLatin1Char('\x1f') + QString::number(repeat) : key;
    }

private:
    Key m_key;
    Row m_row;
    QList<Record> m_records;
};
