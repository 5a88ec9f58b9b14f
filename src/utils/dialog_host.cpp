/*
 * Keeps the open dialogs as a stack of rows, with the top dialog last and ids handed out in
 * increasing order. open() appends a row. show() also parks a Completion under the new id and
 * suspends until close() removes that row, emits the signals and completes it. answer passes its
 * value to close(), while dismiss, tapOutside, dismissTop and dismissAll pass an invalid QVariant.
 */
#include "utils/dialog_host.h"

DialogHost::DialogHost(QObject *parent) : QAbstractListModel(parent) {}

QCoro::Task<QVariant> DialogHost::show(QString component, QVariantMap properties, bool dismissible,
                                       bool closesOnBack)
{
    const int id = open(component, properties, dismissible, closesOnBack);
    // operator[] creates the completion for this id. The copy shares its state, so it still
    // resolves after close() extracts the map's entry.
    const Completion<QVariant> answer = m_waiting[id];
    co_return co_await answer;
}

int DialogHost::open(const QString &component, const QVariantMap &properties, bool dismissible,
                     bool closesOnBack)
{
    const int id = m_nextId++;
    const int row = int(m_dialogs.size());
    beginInsertRows({}, row, row);
    m_dialogs.push_back({id, component, properties, dismissible, closesOnBack});
    endInsertRows();
    emit countChanged();
    return id;
}

void DialogHost::close(int dialogId, const QVariant &value)
{
    for (size_t row = 0; row < m_dialogs.size(); ++row) {
        if (m_dialogs[row].id != dialogId)
            continue;
        beginRemoveRows({}, int(row), int(row));
        m_dialogs.erase(m_dialogs.begin() + qsizetype(row));
        endRemoveRows();
        emit countChanged();
        emit answered(dialogId, value);
        // complete() resumes the awaiting coroutine at once. It comes last so the resumed code
        // finds the row removed and the signals already sent.
        if (auto waiting = m_waiting.extract(dialogId))
            waiting.mapped().complete(value);
        return;
    }
}

void DialogHost::answer(int dialogId, const QVariant &value)
{
    close(dialogId, value);
}

void DialogHost::dismiss(int dialogId)
{
    close(dialogId, QVariant());
}

void DialogHost::tapOutside(int dialogId)
{
    for (const Entry &entry : m_dialogs) {
        if (entry.id == dialogId && entry.dismissible) {
            dismiss(dialogId);
            return;
        }
    }
}

bool DialogHost::dismissTop()
{
    if (m_dialogs.empty())
        return false;
    // A top dialog that ignores the back key still takes it, so true is returned without closing
    // anything.
    if (m_dialogs.back().closesOnBack)
        dismiss(m_dialogs.back().id);
    return true;
}

void DialogHost::dismissAll()
{
    // Each dismiss removes the current top row, so the loop ends once the stack is empty.
    while (!m_dialogs.empty())
        dismiss(m_dialogs.back().id);
}

int DialogHost::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_dialogs.size());
}

QVariant DialogHost::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_dialogs.size()))
        return {};
    const Entry &entry = m_dialogs[size_t(index.row())];
    switch (role) {
    case DialogIdRole:
        return entry.id;
    case ComponentRole:
        return entry.component;
    case PropertiesRole:
        return entry.properties;
    case DismissibleRole:
        return entry.dismissible;
    default:
        return {};
    }
}

QHash<int, QByteArray> DialogHost::roleNames() const
{
    return {{DialogIdRole, "dialogId"},
            {ComponentRole, "component"},
            {PropertiesRole, "properties"},
            {DismissibleRole, "dismissible"}};
}
