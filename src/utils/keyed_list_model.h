#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "utils/record_list_model.h"

// A list for QML views whose rows are maps, matched by a key from one refresh to the next
// the way the records model matches its records: an unchanged row is left alone, a changed
// one is updated in place, and only rows that came or went are inserted or removed. It never
// resets, so a refresh keeps every delegate that stays, its scroll position and its running
// animations, however much changed.
//
// `keyField` names the entry that identifies a row (an id). Rows without it, or with a key
// seen earlier in the same list, are keyed by their place among equals, so duplicates stay
// distinct. Delegates read the whole map as `modelData` and the key as `key`. Rows are
// compared by value: keep them to plain values (texts, numbers, flags, lists and maps of
// those), since a gadget without a registered comparison never compares equal.
class KeyedListModel : public RecordListModel {
    Q_OBJECT
public:
    explicit KeyedListModel(QString keyField = QStringLiteral("key"), QObject *parent = nullptr);

    void setRows(const QVariantList &rows);
    const QVariantList &rows() const { return m_rows; }

protected:
    int recordCount() const override { return int(m_rows.size()); }
    QVariantMap buildRow(int row) const override { return m_rows.at(row).toMap(); }
    QString keyAt(int row) const override { return m_keys.at(row); }

private:
    QString m_keyField;
    QVariantList m_rows;
    QStringList m_keys;
};
