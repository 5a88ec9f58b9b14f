/*
 * Filters the fixed list of phone countries for QML. setSearch rebuilds the rows inside one model
 * reset. rowCount, data and codeAt read those rows by position, so a row number holds only until
 * the next search.
 */
#include "widgets/country_list_model.h"

CountryListModel::CountryListModel(QObject *parent)
    : QAbstractListModel(parent), m_rows(PhoneCountries::all())
{
}

void CountryListModel::setSearch(const QString &search)
{
    if (search == m_search)
        return;
    m_search = search;
    // The stored search stays as typed, but matching uses the trimmed text. The digits drop one
    // leading '+', so " +44" matches dial codes that start with 44, while a bare "+" matches names
    // only.
    const QString query = search.trimmed();
    QString digits = query;
    if (digits.startsWith(QLatin1Char('+')))
        digits.remove(0, 1);
    beginResetModel();
    m_rows.clear();
    for (const PhoneCountry &country : PhoneCountries::all()) {
        if (query.isEmpty() || country.name.contains(query, Qt::CaseInsensitive)
            || (!digits.isEmpty() && country.dialCode.startsWith(digits)))
            m_rows << country;
    }
    endResetModel();
    emit searchChanged();
}

QString CountryListModel::codeAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).code : QString();
}

int CountryListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant CountryListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const PhoneCountry &country = m_rows.at(index.row());
    switch (role) {
    case CodeRole:
        return country.code;
    case NameRole:
        return country.name;
    case DialCodeRole:
        // Dial codes are matched without a '+', so this role adds one for display.
        return QLatin1Char('+') + country.dialCode;
    case FlagRole:
        return country.flag();
    default:
        return {};
    }
}

QHash<int, QByteArray> CountryListModel::roleNames() const
{
    return {{CodeRole, "code"}, {NameRole, "name"}, {DialCodeRole, "dialCode"}, {FlagRole, "flag"}};
}
