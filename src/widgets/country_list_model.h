#pragma once
#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

#include "utils/phone_countries.h"

// The phone field's country list, narrowed by the search text: a country shows when its
// name contains the text or its dial code starts with it ("+" ignored).
class CountryListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
    Q_PROPERTY(int count READ count NOTIFY searchChanged)
public:
    enum Role { CodeRole = Qt::UserRole + 1, NameRole, DialCodeRole, FlagRole };

    explicit CountryListModel(QObject *parent = nullptr);

    QString search() const { return m_search; }
    void setSearch(const QString &search);
    int count() const { return int(m_rows.size()); }
    Q_INVOKABLE QString codeAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void searchChanged();

private:
    QList<PhoneCountry> m_rows;
    QString m_search;
};
