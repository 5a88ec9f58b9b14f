#pragma once
// Lookups by object name through the visual tree: items a Repeater or Loader made are not
// QObject children of the window, so findChild misses them.
#include <QQuickItem>
#include <QString>
#include <QStringList>

// The first item of that name; null under a null item, so lookups can be nested.
inline QQuickItem *findIn(QQuickItem *item, const QString &name)
{
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    const auto children = item->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *hit = findIn(child, name))
            return hit;
    }
    return nullptr;
}

// The same among the items shown: a hidden item hides what lies under it.
inline QQuickItem *visibleIn(QQuickItem *item, const QString &name)
{
    if (!item->isVisible())
        return nullptr;
    if (item->objectName() == name)
        return item;
    const auto children = item->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *hit = visibleIn(child, name))
            return hit;
    }
    return nullptr;
}

// The texts of every shown Text item under an item, in tree order.
inline QStringList textsUnder(QQuickItem *root)
{
    QStringList texts;
    if (!root || !root->isVisible())
        return texts;
    if (root->inherits("QQuickText"))
        texts << root->property("text").toString();
    for (QQuickItem *child : root->childItems())
        texts << textsUnder(child);
    return texts;
}
