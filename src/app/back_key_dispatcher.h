#pragma once
#include <QObject>

class QQuickWindow;

// Escape, and the system back key on phones, go through one chain: the lock screen, an open
// dialog (or a Quick Controls popup), then the top page's own handler (the main shell's back chain for "/home"), then
// closing the top page.
class BackKeyDispatcher : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    static bool dispatch(QQuickWindow *window = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
