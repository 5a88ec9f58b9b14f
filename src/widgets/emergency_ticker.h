#pragma once
#include <QColor>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "widgets/motion_clock.h"

// The state of EmergencyTicker.qml: the colours of the strip, read from the first banner,
// and the scroll offset that grows by 2 points every 50 ms without end, but only while the
// strip can be seen and has notices: a strip nobody sees would keep the whole window drawing.
// The offset is kept through every stop, so the strip goes on from where it was. The steps
// are the motion clock's, which everything else that moves on the page shares.
class EmergencyTickerState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Banner records (or objects with the same fields: message, inkColor, stripColor,
    // edgeColor, borderSize).
    Q_PROPERTY(QVariantList banners READ banners WRITE setBanners NOTIFY bannersChanged)
    Q_PROPERTY(int count READ count NOTIFY bannersChanged)
    Q_PROPERTY(QColor stripColor READ stripColor NOTIFY bannersChanged)
    Q_PROPERTY(QColor borderColor READ borderColor NOTIFY bannersChanged)
    Q_PROPERTY(double borderWidth READ borderWidth NOTIFY bannersChanged)
    Q_PROPERTY(double scrollOffset READ scrollOffset NOTIFY scrollOffsetChanged)
    // The strip can be seen (QML binds it to Seen.shown); true for a state made in C++.
    Q_PROPERTY(bool seen READ isSeen WRITE setSeen NOTIFY seenChanged)
    Q_PROPERTY(bool firstFrameDrawn READ firstFrameDrawn NOTIFY scrollingChanged)
public:
    explicit EmergencyTickerState(QObject *parent = nullptr);
    ~EmergencyTickerState() override;

    static constexpr int tickMs = MotionClock::stepMs;
    static constexpr double stepPoints = 2;

    QVariantList banners() const { return m_banners; }
    void setBanners(const QVariantList &banners);
    int count() const { return int(m_banners.size()); }

    QColor stripColor() const;
    QColor borderColor() const;
    double borderWidth() const;

    // Item i shows banner i modulo the number of banners.
    Q_INVOKABLE QString messageAt(int item) const;
    Q_INVOKABLE QColor inkColorAt(int item) const;
    Q_INVOKABLE QColor dotColorAt(int item) const;

    double scrollOffset() const { return m_scrollOffset; }
    bool isScrolling() const { return m_stepping; }
    bool isSeen() const { return m_seen; }
    void setSeen(bool seen);
    bool firstFrameDrawn() const { return m_firstFrameDrawn; }

    // The strip's first frame is drawn (and, for a strip that had no banners then, the first
    // frame that has some): from then on the timer runs whenever the strip is seen with notices.
    Q_INVOKABLE void frameDrawn();
    // The strip's scroll position exists; ticks move it only while it does.
    Q_INVOKABLE void setAttached(bool attached) { m_attached = attached; }

signals:
    void bannersChanged();
    void scrollOffsetChanged();
    void scrollingChanged();
    void seenChanged();

private:
    static QColor parseHex(const QString &text);
    QVariant field(int item, const char *name) const;
    void tick();
    void updateTimer();

    QVariantList m_banners;
    bool m_stepping = false;
    double m_scrollOffset = 0;
    bool m_attached = false;
    bool m_seen = true;
    bool m_firstFrameDrawn = false;
};
