#pragma once
// Lookups by object name through the visual tree, by the automation hook's rule for what is
// shown (automation/shown_items.h).
#include <QQuickItem>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>

#include "automation/shown_items.h"

// The first item of that name; null under a null item, so lookups can be nested.
inline QQuickItem *findIn(QQuickItem *item, const QString &name)
{
    return ShownItems::findFirst(item, name);
}

// The same among the items shown: hidden or faded out, an item hides what lies under it.
inline QQuickItem *visibleIn(QQuickItem *item, const QString &name)
{
    return ShownItems::findShown(item, name);
}

// The texts shown under an item, text fields (masked) and text areas included, in tree order.
inline QStringList textsUnder(QQuickItem *root)
{
    return ShownItems::textsUnder(root);
}

// Where a text item draws, in scene coordinates: its painted size placed by its horizontal
// alignment, from its top (Text and FitText alike).
inline QRectF paintedRect(QQuickItem *text)
{
    const QSizeF size(text->property("paintedWidth").toReal(), text->property("paintedHeight").toReal());
    const int align = text->property("horizontalAlignment").toInt();
    qreal x = 0;
    if (align & Qt::AlignRight)
        x = text->width() - size.width();
    else if (align & Qt::AlignHCenter)
        x = (text->width() - size.width()) / 2;
    return QRectF(text->mapToScene(QPointF(x, 0)), size);
}

// Animations running under an item (its own, its children's, a property's value source),
// Qt Quick's and those on the motion clock: what keeps a window drawing.
inline int runningAnimationsUnder(QQuickItem *root)
{
    QSet<QObject *> found;
    QList<QQuickItem *> items{root};
    while (!items.isEmpty()) {
        QQuickItem *item = items.takeLast();
        items += item->childItems();
        const auto children = item->findChildren<QObject *>();
        for (QObject *o : children)
            if ((o->inherits("QQuickAbstractAnimation") || o->inherits("SteppedAnimation"))
                && o->property("running").toBool())
                found.insert(o);
    }
    return int(found.size());
}
