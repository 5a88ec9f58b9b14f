/*
 * A list model of pages, each with an id that grows from 1 and is never reused. Pushes append a
 * row; replaceTop() and clearAndPush() append first and then remove rows beneath. Each removal
 * completes the completion that result() left in m_waiting for that page, with the pop's result or
 * an empty value.
 */
#include "app/page_stack.h"

#include "app/route_table.h"

#include <QTimer>


PageStack::PageStack(QObject *parent) : QAbstractListModel(parent) {}

int PageStack::push(const QString &component, const QVariantMap &properties, bool animated)
{
    // A full address (a test page) is taken as it is.
    if (component.contains(QLatin1Char(':')))
        return pushPage(component, QUrl(component), properties, animated);
    return pushPage(component, RouteTable::screenSource(component), properties, animated);
}

int PageStack::pushPage(const QString &routeName, const QUrl &source, const QVariantMap &properties,
                        bool animated)
{
    const int id = m_nextId++;
    const int row = int(m_pages.size());
    beginInsertRows({}, row, row);
    // The item stays null until the view calls attachItem().
    m_pages.push_back({id, routeName, source, properties, animated, nullptr});
    endInsertRows();
    emit depthChanged();
    if (animated)
        QTimer::singleShot(entranceDueMs, this, [this, id] { emit entranceDue(id); });
    return id;
}

void PageStack::removeRow(int row, const QVariant &result)
{
    const int id = m_pages[size_t(row)].id;
    beginRemoveRows({}, row, row);
    m_pages.erase(m_pages.begin() + row);
    endRemoveRows();
    emit depthChanged();
    // Waiters hear of the removal only after the row is gone and depth was signalled.
    finish(id, result);
}

void PageStack::removeTop(const QVariant &result)
{
    if (!m_pages.empty())
        removeRow(int(m_pages.size()) - 1, result);
}

bool PageStack::pop(const QVariant &result)
{
    if (m_pages.empty())
        return false;
    removeTop(result);
    return true;
}

int PageStack::replaceTop(const QString &routeName, const QUrl &source, const QVariantMap &properties,
                          bool animated)
{
    // The new page goes in before the old one leaves, so the stack is never empty on screen.
    const int id = pushPage(routeName, source, properties, animated);
    // Depth 3 becomes 4 after the push, then row 2, the old top, goes, leaving 3.
    if (m_pages.size() > 1)
        removeRow(int(m_pages.size()) - 2, {});
    return id;
}

int PageStack::clearAndPush(const QString &routeName, const QUrl &source, const QVariantMap &properties,
                            bool animated)
{
    // Like a replacement, the new page is in before the old ones leave.
    const int id = pushPage(routeName, source, properties, animated);
    // Each pass removes the row just below the new top: depth 3 grows to 4, then rows 2, 1 and 0
    // go in turn.
    while (m_pages.size() > 1)
        removeRow(int(m_pages.size()) - 2, {});
    return id;
}

void PageStack::finish(int pageId, const QVariant &result)
{
    // extract() drops the entry, so a waiter completes once; a page nobody waited on completes
    // nothing.
    if (auto waiting = m_waiting.extract(pageId))
        waiting.mapped().complete(result);
}

QCoro::Task<QVariant> PageStack::result(int pageId)
{
    const bool present = std::any_of(m_pages.begin(), m_pages.end(),
                                     [pageId](const Page &p) { return p.id == pageId; });
    // A page not on the stack gives an empty value at once rather than waiting forever.
    if (!present)
        co_return QVariant();
    // operator[] makes the entry on the first call; later calls for the same id use it again.
    const Completion<QVariant> done = m_waiting[pageId];
    co_return co_await done;
}

void PageStack::attachItem(int pageId, QObject *item)
{
    for (Page &page : m_pages) {
        if (page.id == pageId)
            page.item = item;
    }
}

QObject *PageStack::topItem() const
{
    return m_pages.empty() ? nullptr : m_pages.back().item.data();
}

bool PageStack::handleBack()
{
    if (QObject *item = topItem()) {
        const QMetaObject *meta = item->metaObject();
        // Only a method named handleBack with no arguments counts; a QML function's return comes
        // back as a QVariant.
        if (meta->indexOfMethod("handleBack()") >= 0) {
            QVariant handled;
            QMetaObject::invokeMethod(item, "handleBack", Q_RETURN_ARG(QVariant, handled));
            if (handled.toBool())
                return true;
        }
    }
    // The bottom page is never popped; false tells the caller the press was not used.
    if (canPop())
        return pop();
    return false;
}

QString PageStack::currentRoute() const
{
    return m_pages.empty() ? QString() : m_pages.back().routeName;
}

QStringList PageStack::routeNames() const
{
    QStringList names;
    for (const Page &page : m_pages)
        names << page.routeName;
    return names;
}

int PageStack::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_pages.size());
}

QVariant PageStack::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_pages.size()))
        return {};
    const Page &page = m_pages[size_t(index.row())];
    switch (role) {
    case PageIdRole:
        return page.id;
    case RouteNameRole:
        return page.routeName;
    case SourceRole:
        return page.source;
    case PropertiesRole:
        return page.properties;
    case AnimatedRole:
        return page.animated;
    default:
        return {};
    }
}

QHash<int, QByteArray> PageStack::roleNames() const
{
    return {{PageIdRole, "pageId"},
            {RouteNameRole, "routeName"},
            {SourceRole, "source"},
            {PropertiesRole, "properties"},
            {AnimatedRole, "animated"}};
}
