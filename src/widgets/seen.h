#pragma once
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQuickItem;
class QQuickWindow;

// The window's part of "can the agent see it": the window shown, exposed and not minimised,
// the application in the foreground (the lifecycle layer) and no lock screen over the pages.
// One per window, made on first use, shared by every item in it.
class WindowSeen : public QObject {
    Q_OBJECT
public:
    static WindowSeen *of(QQuickWindow *window);
    bool isShown() const { return m_shown; }

signals:
    void shownChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit WindowSeen(QQuickWindow *window);
    void update();

    QPointer<QQuickWindow> m_window;
    bool m_background = false;
    bool m_shown = false;
};

// Whether an item can be seen: it and every item above it visible (so only the shell page
// shown and the top route count), and its window seen as above. Whatever moves by itself
// (animations, the notice strip's steps, the carousel's slide) runs only while it is true,
// so a still screen draws no frames. QML: `running: someItem.Seen.shown`.
class Seen : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Seen is an attached property")
    QML_ATTACHED(Seen)
    Q_PROPERTY(bool shown READ isShown NOTIFY shownChanged)
public:
    explicit Seen(QObject *attachee);
    static Seen *qmlAttachedProperties(QObject *object) { return new Seen(object); }
    // The same rule for C++ callers.
    static bool isSeen(const QQuickItem *item);

    bool isShown() const { return m_shown; }

signals:
    void shownChanged();

private:
    void followWindow(QQuickWindow *window);
    void update();

    QPointer<QQuickItem> m_item;
    QPointer<WindowSeen> m_window;
    bool m_shown = false;
};
