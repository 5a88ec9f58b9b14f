#pragma once
// What is wrong with the texts a part of the window shows: a text cut with an ellipsis where
// no allowance names its place, a number, amount, date or code broken across lines, two texts
// drawn over each other or a text over a button it is not part of, a text (or a button's icon)
// running outside the card or button that holds it or out of the window's sides, and a font
// drawn below the floor. Every text is found by the automation hook's rule of what is shown
// (automation/shown_items.h).
#include <QFont>
#include <QFontMetricsF>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>

#include "quick_items.h"

namespace LayoutSweep {

// A place where the design itself cuts its text with an ellipsis: the objectName of the text
// or of an item around it.
struct Allowance {
    const char *objectName;
    const char *place;
};

struct Fault {
    QString item;    // the text's objectName, after those of the named items around it
    QString text;
    QString problem;
    QRectF rect;     // where it draws, in the window
};

struct Rules {
    QList<Allowance> ellipses;
    QList<Allowance> longRuns; // where a run longer than a line may break inside
    qreal fontFloor = 10; // pixels; a text designed smaller may not shrink below its own size
};

inline QRectF sceneRectOf(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

inline bool isText(const QQuickItem *item)
{
    return item->inherits("QQuickText");
}

inline bool isInput(const QQuickItem *item)
{
    return item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
}

inline bool isIcon(const QQuickItem *item)
{
    return QByteArray(item->metaObject()->className()).startsWith("AppIcon");
}

// Where a text draws, in scene coordinates: its painted size placed by its paddings and both
// alignments.
inline QRectF drawnRect(const QQuickItem *text)
{
    const qreal pw = text->property("paintedWidth").toReal();
    const qreal ph = text->property("paintedHeight").toReal();
    const qreal left = text->property("leftPadding").toReal();
    const qreal right = text->property("rightPadding").toReal();
    const qreal top = text->property("topPadding").toReal();
    const qreal bottom = text->property("bottomPadding").toReal();
    const qreal w = text->width() - left - right;
    const qreal h = text->height() - top - bottom;
    int halign = text->property("effectiveHorizontalAlignment").toInt();
    if (!halign)
        halign = text->property("horizontalAlignment").toInt();
    const int valign = text->property("verticalAlignment").toInt();
    qreal x = left;
    if (halign & Qt::AlignRight)
        x += w - pw;
    else if (halign & Qt::AlignHCenter)
        x += (w - pw) / 2;
    qreal y = top;
    if (valign & Qt::AlignBottom)
        y += h - ph;
    else if (valign & Qt::AlignVCenter)
        y += (h - ph) / 2;
    return text->mapRectToScene(QRectF(x, y, pw, ph));
}

inline qreal pixelsOf(const QFont &font)
{
    return font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
}

struct Lines {
    QList<int> starts; // where each line after the first begins, in the text
    int count = 0;
    qreal widest = 0;  // the widest line's natural width
};

// The text laid out as a Text item lays it out: same font, width and wrapping.
inline Lines layOut(const QString &text, QFont font, qreal pixels, qreal width, int wrapMode)
{
    font.setPixelSize(qMax(1, qRound(pixels)));
    QString shaped = text;
    shaped.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(shaped, font);
    QTextOption option;
    option.setWrapMode(wrapMode == 0 ? QTextOption::NoWrap
                       : wrapMode == 1 ? QTextOption::WordWrap
                       : wrapMode == 3 ? QTextOption::WrapAnywhere
                                       : QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    Lines lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(wrapMode == 0 ? 1e6 : width);
        if (lines.count > 0)
            lines.starts << line.textStart();
        ++lines.count;
        lines.widest = qMax(lines.widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return lines;
}

// How much the items around it scale what it draws.
inline qreal sceneScale(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, 100, 100)).width() / 100;
}

// The size a text is laid out at: its font's, or for a fitted text the largest size from
// its minimum up that fits its width without wrapping (as Text's horizontal fit chooses).
inline qreal laidOutPixels(const QQuickItem *text)
{
    const QFont font = text->property("font").value<QFont>();
    const qreal full = pixelsOf(font);
    const int mode = text->property("fontSizeMode").toInt();
    if (mode == 0 || !(mode & 1)) // FixedSize, or a fit by height alone
        return full;
    const qreal smallest = text->property("minimumPixelSize").toReal();
    const QString value = text->property("text").toString();
    const int wrap = text->property("wrapMode").toInt();
    const qreal width = text->width() - text->property("leftPadding").toReal() - text->property("rightPadding").toReal();
    const int paragraphs = int(value.count(QLatin1Char('\n'))) + 1;
    for (int px = int(full); px > smallest; --px) {
        const Lines lines = layOut(value, font, px, width, wrap);
        if (lines.count <= paragraphs && lines.widest <= width + 0.01)
            return px;
    }
    return smallest;
}

// The size it reaches the screen at, scaled with what holds it.
inline qreal drawnPixels(const QQuickItem *text)
{
    return laidOutPixels(text) * sceneScale(text);
}

// Where its letters are. One line: their tight bounds about the baseline. More lines: the
// drawn box less the room a line keeps above the capitals and below the baseline, which the
// letters of a neighbour may use.
inline QRectF inkRect(const QQuickItem *text, const QRectF &drawn)
{
    QFont font = text->property("font").value<QFont>();
    font.setPixelSize(qMax(1, qRound(laidOutPixels(text))));
    const QFontMetricsF metrics(font);
    const qreal scale = sceneScale(text);
    const QString value = text->property("text").toString();
    if (text->property("lineCount").toInt() == 1 && !text->property("truncated").toBool() && !value.contains(QLatin1Char('\n'))) {
        const QRectF tight = metrics.tightBoundingRect(value);
        const QPointF base = text->mapToScene(QPointF(0, text->baselineOffset()));
        return QRectF(drawn.left() + qMax<qreal>(0, tight.left()) * scale, base.y() + tight.top() * scale,
                      qMin(tight.width(), drawn.width() / scale) * scale, tight.height() * scale);
    }
    const qreal above = qMax<qreal>(0, (metrics.ascent() - metrics.capHeight()) * 0.8) * scale;
    const qreal below = metrics.descent() * 0.4 * scale;
    if (drawn.height() <= above + below)
        return drawn;
    return drawn.adjusted(0, above, 0, -below);
}

// Runs that must stay on one line: dates written with a month's name, times, anything
// holding a digit between spaces (amounts, numbers, account numbers, codes), and any word
// (which may break after a hyphen or a slash). The longer forms come first: at one place the
// first that matches wins.
inline QList<std::pair<int, int>> wholeRuns(const QString &text)
{
    static const QRegularExpression runs(QStringLiteral(
        "\\b\\d{1,2} (?:Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)[a-z]*,? \\d{4}\\b"
        "|\\b(?:Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)[a-z]* \\d{1,2},? \\d{4}\\b"
        "|\\b\\d{1,2}:\\d{2}(?::\\d{2})? ?[AaPp][Mm]\\b"
        "|\\S*\\d\\S*"
        "|[^\\s/-]+"));
    QList<std::pair<int, int>> found;
    for (auto it = runs.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        found.append({int(match.capturedStart()), int(match.capturedEnd())});
    }
    return found;
}

inline bool isButton(const QQuickItem *item)
{
    return item->inherits("QQuickAbstractButton");
}

// A mouse area that shows a pointing hand is a button; so is the item it covers whole.
inline QQuickItem *buttonOf(QQuickItem *area)
{
    if (!area->inherits("QQuickMouseArea") || area->property("cursorShape").toInt() != Qt::PointingHandCursor)
        return nullptr;
    QQuickItem *parent = area->parentItem();
    if (parent && sceneRectOf(area).adjusted(-1, -1, 1, 1).contains(sceneRectOf(parent).adjusted(1, 1, -1, -1)))
        return parent;
    return area;
}

inline bool isDrawnRectangle(const QQuickItem *item)
{
    if (!item->inherits("QQuickRectangle") || !item->isVisible() || item->opacity() <= 0)
        return false;
    const QColor colour = item->property("color").value<QColor>();
    const QObject *border = item->property("border").value<QObject *>();
    const bool edged = border && border->property("width").toReal() > 0
                       && border->property("color").value<QColor>().alpha() > 0;
    return colour.alpha() > 0 || edged || !item->property("gradient").isNull();
}

inline qreal borderOf(const QQuickItem *item)
{
    const QObject *border = item->inherits("QQuickRectangle") ? item->property("border").value<QObject *>() : nullptr;
    return border ? border->property("width").toReal() : 0;
}

class Walker {
public:
    Walker(QQuickItem *root, const Rules &rules) : m_root(root), m_rules(rules)
    {
        m_window = root->window() ? QRectF(0, 0, root->window()->width(), root->window()->height())
                                  : sceneRectOf(root);
        collect(root, sceneRectOf(root).united(m_window));
        for (const Shown &text : std::as_const(m_texts))
            check(text);
        checkOverlaps();
    }

    const QList<Fault> &faults() const { return m_faults; }

private:
    struct Shown {
        QQuickItem *item;
        QRectF rect;    // where it draws
        QRectF visible; // the part not clipped away
    };

    void collect(QQuickItem *item, QRectF clip)
    {
        if (!item->isVisible() || item->opacity() <= 0.01)
            return;
        // A tooltip is drawn over what it names, for a moment.
        if (item->parent() && item->parent()->inherits("QQuickToolTip"))
            return;
        if (item->clip() || item->inherits("QQuickFlickable"))
            clip = clip.intersected(sceneRectOf(item));
        if (clip.isEmpty())
            return;
        if ((isText(item) || isInput(item)) && ShownItems::isShown(item)) {
            const QString text = item->property(isText(item) ? "text" : "displayText").toString();
            const QRectF rect = isText(item) ? inkRect(item, drawnRect(item)) : sceneRectOf(item);
            const QRectF visible = rect.intersected(clip);
            if (!text.isEmpty() && visible.width() > 0.5 && visible.height() > 0.5)
                m_texts.append({item, rect, visible});
        } else if (isIcon(item) && ShownItems::isShown(item)) {
            const QRectF rect = sceneRectOf(item);
            if (!rect.intersected(clip).isEmpty())
                m_icons.append({item, rect, rect.intersected(clip)});
        }
        if (isButton(item))
            m_buttons.append({item, sceneRectOf(item), clip});
        else if (QQuickItem *button = buttonOf(item))
            m_buttons.append({button, sceneRectOf(button), clip});
        const auto children = item->childItems();
        for (QQuickItem *child : children)
            collect(child, clip);
    }

    bool allowed(const QQuickItem *item, const QList<Allowance> &table) const
    {
        for (const QQuickItem *i = item; i; i = i->parentItem()) {
            const QString name = i->objectName();
            if (!name.isEmpty())
                for (const Allowance &a : table)
                    if (name == QLatin1String(a.objectName))
                        return true;
            if (i == m_root)
                break;
        }
        return false;
    }

    QString nameOf(const QQuickItem *item) const
    {
        QStringList names;
        for (const QQuickItem *i = item->parentItem(); i && i != m_root->parentItem() && names.size() < 2;
             i = i->parentItem())
            if (!i->objectName().isEmpty())
                names.prepend(i->objectName());
        QString own = item->objectName();
        if (own.isEmpty()) {
            own = QString::fromLatin1(item->metaObject()->className());
            own = own.left(own.indexOf(QLatin1String("_QML")));
        }
        names.append(own);
        return names.join(QLatin1Char('/'));
    }

    void fault(const QQuickItem *item, const QString &text, const QString &problem, const QRectF &rect)
    {
        m_faults.append({nameOf(item), text, problem, rect});
    }

    // The card or button a text sits on: the nearest item around it that draws a box (itself,
    // or a drawn rectangle filling it); none past the content of a scrolling view, which is
    // given instead.
    struct Holder {
        QQuickItem *box = nullptr;
        qreal inset = 0;
        bool button = false;
        QQuickItem *scroller = nullptr;
    };

    Holder holderOf(const QQuickItem *item) const
    {
        Holder holder;
        const QQuickItem *below = item;
        for (QQuickItem *a = item->parentItem(); a; below = a, a = a->parentItem()) {
            if (a->parentItem() && a->parentItem()->inherits("QQuickFlickable")) {
                holder.scroller = a->parentItem();
                return holder;
            }
            const bool button = isButton(a) || std::any_of(m_buttons.cbegin(), m_buttons.cend(), [a](const Box &b) {
                                    return b.item == a;
                                });
            if (button || isDrawnRectangle(a)) {
                holder = {a, borderOf(a), button, nullptr};
                return holder;
            }
            const auto children = a->childItems();
            const QRectF own = sceneRectOf(a);
            for (QQuickItem *child : children) {
                if (child == below || !isDrawnRectangle(child))
                    continue;
                const QRectF r = sceneRectOf(child);
                if (qAbs(r.left() - own.left()) < 1 && qAbs(r.right() - own.right()) < 1 && qAbs(r.top() - own.top()) < 1
                    && qAbs(r.bottom() - own.bottom()) < 1) {
                    holder = {a, borderOf(child), false, nullptr};
                    return holder;
                }
            }
            if (a == m_root)
                break;
        }
        return holder;
    }

    void checkInside(const Shown &shown, const QString &text)
    {
        const Holder holder = holderOf(shown.item);
        // A button's label keeps clear of its edge.
        const QRectF rect = shown.rect.adjusted(0.5, 0.5, -0.5, -0.5);
        if (holder.box) {
            const qreal gap = holder.inset + (holder.button ? 1 : 0);
            const QRectF inner = sceneRectOf(holder.box).adjusted(gap, gap, -gap, -gap);
            if (!inner.contains(rect)) {
                fault(shown.item, text,
                      QStringLiteral("runs outside its %1 %2").arg(holder.button ? "button" : "card", nameOf(holder.box)),
                      shown.rect);
                return;
            }
        }
        QRectF sides = m_window;
        for (const QQuickItem *a = shown.item->parentItem(); a; a = a->parentItem()) {
            if (!a->inherits("QQuickFlickable"))
                continue;
            // A view that scrolls sideways (a strip, a row of chips) shows its texts in part.
            if (a->property("contentWidth").toReal() > a->width() + 1)
                return;
            sides = sceneRectOf(a).intersected(m_window);
            break;
        }
        if (rect.left() < sides.left() || rect.right() > sides.right())
            fault(shown.item, text, QStringLiteral("runs off the side"), shown.rect);
    }

    void check(const Shown &shown)
    {
        QQuickItem *item = shown.item;
        const bool input = isInput(item);
        const QString text = item->property(input ? "displayText" : "text").toString();
        const qreal pixels = input ? pixelsOf(item->property("font").value<QFont>()) * sceneScale(item) : drawnPixels(item);
        const qreal designed = pixelsOf(item->property("font").value<QFont>());
        const qreal floor = qMin(m_rules.fontFloor, designed);
        if (pixels < floor - 0.01)
            fault(item, text, QStringLiteral("drawn at %1 px, below %2").arg(pixels).arg(floor), shown.rect);
        // A field the agent cannot type in that shows more than it holds is cut.
        if (input) {
            if (item->property("readOnly").toBool() && item->property("contentWidth").toReal() > item->width() + 1)
                fault(item, text, QStringLiteral("cut"), shown.rect);
            return;
        }
        if (item->property("truncated").toBool()) {
            if (!allowed(item, m_rules.ellipses))
                fault(item, text, QStringLiteral("cut"), shown.rect);
            return;
        }
        checkInside(shown, text);
        const int lineCount = item->property("lineCount").toInt();
        const int format = item->property("textFormat").toInt();
        const bool rich = format == Qt::RichText || format == 3 /* StyledText */
                          || (format == Qt::AutoText && Qt::mightBeRichText(text));
        if (lineCount < 2 || rich || allowed(item, m_rules.longRuns))
            return;
        const qreal width = item->width() - item->property("leftPadding").toReal() - item->property("rightPadding").toReal();
        const Lines lines = layOut(text, item->property("font").value<QFont>(), laidOutPixels(item), width,
                                   item->property("wrapMode").toInt());
        for (const auto &[start, end] : wholeRuns(text)) {
            const bool broken = std::any_of(lines.starts.cbegin(), lines.starts.cend(),
                                            [&](int s) { return s > start && s < end; });
            if (broken) {
                fault(item, text, QStringLiteral("\"%1\" broken across lines").arg(text.mid(start, end - start)),
                      shown.rect);
                return;
            }
        }
    }

    static bool overlaps(const QRectF &a, const QRectF &b)
    {
        const QRectF both = a.intersected(b);
        return both.width() > 1 && both.height() > 1;
    }

    static bool under(const QQuickItem *item, const QQuickItem *ancestor)
    {
        for (const QQuickItem *i = item; i; i = i->parentItem())
            if (i == ancestor)
                return true;
        return false;
    }

    void checkOverlaps()
    {
        for (int i = 0; i < m_texts.size(); ++i) {
            const Shown &a = m_texts.at(i);
            if (isInput(a.item))
                continue;
            const QString text = a.item->property("text").toString();
            for (int j = i + 1; j < m_texts.size(); ++j) {
                const Shown &b = m_texts.at(j);
                // A text's drawn shadow: the same words a step aside.
                const bool shadow = b.item->property("text").toString() == text
                                    && qAbs(a.rect.x() - b.rect.x()) <= 3 && qAbs(a.rect.y() - b.rect.y()) <= 3;
                if (!isInput(b.item) && !shadow && overlaps(a.visible, b.visible))
                    fault(a.item, text, QStringLiteral("over \"%1\" (%2)").arg(b.item->property("text").toString(), nameOf(b.item)),
                          a.rect);
            }
            const qreal wholeArea = m_window.width() * m_window.height() * 0.5;
            for (const Box &button : std::as_const(m_buttons)) {
                const QRectF r = button.rect.intersected(button.clip);
                if (r.width() * r.height() > wholeArea || under(a.item, button.item))
                    continue;
                if (overlaps(a.visible, r))
                    fault(a.item, text, QStringLiteral("over the button %1").arg(nameOf(button.item)), a.rect);
            }
        }
        // A button's icon stays inside it.
        for (const Shown &icon : std::as_const(m_icons)) {
            const Holder holder = holderOf(icon.item);
            if (!holder.button)
                continue;
            const QRectF inner = sceneRectOf(holder.box).adjusted(holder.inset, holder.inset, -holder.inset, -holder.inset);
            if (!inner.contains(icon.rect.adjusted(0.5, 0.5, -0.5, -0.5)))
                fault(icon.item, QStringLiteral("(icon)"), QStringLiteral("runs outside its button %1").arg(nameOf(holder.box)),
                      icon.rect);
        }
    }

    struct Box {
        QQuickItem *item;
        QRectF rect;
        QRectF clip;
    };

    QQuickItem *m_root;
    const Rules &m_rules;
    QRectF m_window;
    QList<Shown> m_texts;
    QList<Shown> m_icons;
    QList<Box> m_buttons;
    QList<Fault> m_faults;
};

// Every fault of the texts shown under `root`.
inline QList<Fault> faultsUnder(QQuickItem *root, const Rules &rules)
{
    return Walker(root, rules).faults();
}

} // namespace LayoutSweep
