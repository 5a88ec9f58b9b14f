#pragma once
#include <QObject>

// Escape, and the system back key on phones, go through one chain: the lock screen, an open
// dialog, then the top page's own handler (the main shell's back chain for "/home"), then
// closing the top page.
class BackKeyDispatcher : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    static bool dispatch();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
