#pragma once
#include <QObject>
#include <QPointer>

class QQuickWindow;
class ScreenContext;

// Escape, and the system back key on phones, go through one chain: the lock screen, an open
// dialog (or a Quick Controls popup), then the top page's own handler (the main shell's back
// chain for "/home"), then closing the top page.
class BackKeyDispatcher : public QObject {
    Q_OBJECT
public:
    // The dialogs and the root navigator are the context's; it must outlive the window.
    BackKeyDispatcher(ScreenContext *context, QObject *parent);
    bool dispatch(QQuickWindow *window = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ScreenContext *m_context;
};
