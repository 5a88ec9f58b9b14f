#pragma once
// What the window shows, looked up by objectName through the visual tree: one rule for the
// automation hook and for the UI suites. Items a Repeater or Loader made are not QObject
// children of the window, so findChild misses them. Header only: built into what includes it.
#include <QList>
#include <QQuickItem>
#include <QString>
#include <QStringList>

namespace ShownItems {

// Shown: visible all the way up, not wholly faded out on the way, and of some size. A popup
// closing fades to nearly nothing yet still takes a tap until it hides: that still counts.
inline bool isShown(const QQuickItem *item)
{
    if (!item || !item->isVisible())
        return false;
    qreal opacity = 1;
    for (const QQuickItem *i = item; i; i = i->parentItem())
        opacity *= i->opacity();
    return opacity > 0 && item->width() > 0 && item->height() > 0;
}

// Every item of that name under `root`, root included, in tree order, shown or not.
inline void collect(QQuickItem *root, const QString &name, QList<QQuickItem *> &out)
{
    if (!root)
        return;
    if (root->objectName() == name)
        out.append(root);
    const auto children = root->childItems();
    for (QQuickItem *child : children)
        collect(child, name, out);
}

inline QList<QQuickItem *> findAll(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> out;
    if (!name.isEmpty())
        collect(root, name, out);
    return out;
}

// The first of that name, shown or not; null under a null root, so lookups can be nested.
inline QQuickItem *findFirst(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    const auto children = root->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *hit = findFirst(child, name))
            return hit;
    }
    return nullptr;
}

// The first shown one of that name.
inline QQuickItem *findShown(QQuickItem *root, const QString &name)
{
    for (QQuickItem *item : findAll(root, name))
        if (isShown(item))
            return item;
    return nullptr;
}

// The texts drawn under `root`, in tree order: texts and labels, text fields (a password
// field's mask, never the password) and text areas; empty ones draw nothing.
inline void collectTexts(QQuickItem *root, QStringList &out)
{
    if (!root || !root->isVisible())
        return; // a hidden item hides all it holds
    const bool input = root->inherits("QQuickTextInput");
    if ((input || root->inherits("QQuickText") || root->inherits("QQuickTextEdit")) && isShown(root)) {
        const QString text = root->property(input ? "displayText" : "text").toString();
        if (!text.isEmpty())
            out.append(text);
    }
    const auto children = root->childItems();
    for (QQuickItem *child : children)
        collectTexts(child, out);
}

inline QStringList textsUnder(QQuickItem *root)
{
    QStringList out;
    collectTexts(root, out);
    return out;
}

} // namespace ShownItems
