#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// A page's own toast near the top of its window: one message at a time, each for its
// display time; messages raised meanwhile wait in order.
class TopToastPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by screen states")
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool showing READ showing NOTIFY changed)
    Q_PROPERTY(int fadeMs READ fadeMs CONSTANT)
public:
    explicit TopToastPresenter(QObject *parent = nullptr);

    void show(const QString &message);

    QString message() const { return m_message; }
    bool showing() const { return m_showing; }
    int pending() const { return int(m_queue.size()); }
    // Every message shown so far, in order.
    const QStringList &shownLog() const { return m_log; }

    int fadeMs() const { return m_fadeMs; }
    // Tests run the clock faster.
    void setTimes(int displayMs, int fadeMs);

signals:
    void changed();

private:
    void next();

    QStringList m_queue;
    QStringList m_log;
    QString m_message;
    bool m_showing = false;
    int m_displayMs = 3000;
    int m_fadeMs = 300;
    QTimer m_timer;
};
