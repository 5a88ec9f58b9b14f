#pragma once
#include <QAbstractListModel>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// A list for QML views whose rows are matched by a key from one refresh to the next: an
// unchanged row is left alone, a changed one is updated in place, and only rows that came or
// went are inserted or removed. So a refresh that brings the same rows keeps every delegate,
// its scroll position and its running animations.
//
// Each row is a map; `keyField` names the entry that identifies it (an id). Rows without it,
// or with a key seen earlier in the same list, are keyed by their place among equals, so
// duplicates stay distinct. Delegates read the whole map as `modelData` and the key as `key`.
// Rows are compared by value: keep them to plain values (texts, numbers, flags, lists and maps
// of those), since a gadget without a registered comparison never compares equal.
class KeyedListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { ModelDataRole = Qt::UserRole + 1, KeyRole };

    explicit KeyedListModel(QString keyField = QStringLiteral("key"), QObject *parent = nullptr);

    void setRows(const QVariantList &rows);
    const QVariantList &rows() const { return m_rows; }
    int count() const { return int(m_rows.size()); }
    Q_INVOKABLE QVariantMap get(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QStringList keysOf(const QVariantList &rows) const;

    QString m_keyField;
    QVariantList m_rows;
    QStringList m_keys;
};
