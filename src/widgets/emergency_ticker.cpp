/*
 * Works out the ticker strip's colours and texts from a list of banners, which may be maps or
 * gadget values read by name through field. It also moves the scroll offset on each step of the
 * shared motion clock. setBanners, setSeen and frameDrawn each call updateTimer. updateTimer holds
 * the clock and connects tick when stepping starts, and releases and disconnects it when stepping
 * stops.
 */
#include "widgets/emergency_ticker.h"

#include <QDebug>
#include <QMetaProperty>
#include <QRegularExpression>
#include "utils/log.h"

EmergencyTickerState::EmergencyTickerState(QObject *parent) : QObject(parent) {}

EmergencyTickerState::~EmergencyTickerState()
{
    MotionClock::instance()->release(this);
}

void EmergencyTickerState::setBanners(const QVariantList &banners)
{
    if (m_banners == banners)
        return;
    m_banners = banners;
    emit bannersChanged();
    updateTimer();
}

void EmergencyTickerState::setSeen(bool seen)
{
    if (m_seen == seen)
        return;
    m_seen = seen;
    emit seenChanged();
    updateTimer();
}

QColor EmergencyTickerState::parseHex(const QString &text)
{
    QString digits = text;
    digits.remove(QLatin1Char('#'));
    // Every '#' is removed first. Any length other than 6 or 8 digits then gives black without a
    // warning.
    if (digits.size() != 6 && digits.size() != 8)
        return Qt::black;
    bool ok = false;
    const uint value = digits.toUInt(&ok, 16);
    // toUInt takes a sign and surrounding blanks; a colour is hexadecimal digits only.
    static const QRegularExpression hexOnly(QStringLiteral("^[0-9A-Fa-f]+$"));
    if (!ok || !hexOnly.match(digits).hasMatch()) {
        qCWarning(lcWidgets).noquote() << QStringLiteral("Error parsing color %1: not a hexadecimal number").arg(text);
        return Qt::black;
    }
    // Six digits get a full alpha byte added. Eight digits are taken with alpha first, as fromRgba
    // reads them.
    return digits.size() == 6 ? QColor::fromRgba(0xFF000000u | value) : QColor::fromRgba(value);
}

QVariant EmergencyTickerState::field(int item, const char *name) const
{
    if (m_banners.isEmpty())
        return {};
    const int count = int(m_banners.size());
    // Wraps any index, including a negative one: with 3 banners, item 4 reads banner 1 and item -1
    // reads banner 2.
    const QVariant &banner = m_banners.at(((item % count) + count) % count);
    if (banner.canConvert<QVariantMap>() && banner.typeId() == QMetaType::QVariantMap)
        return banner.toMap().value(QLatin1String(name));
    // A record value type: read the property through its meta-object.
    if (const QMetaObject *meta = banner.metaType().metaObject()) {
        const int index = meta->indexOfProperty(name);
        if (index >= 0)
            return meta->property(index).readOnGadget(banner.constData());
    }
    return {};
}

QColor EmergencyTickerState::stripColor() const
{
    return parseHex(field(0, "stripColor").toString());
}

double EmergencyTickerState::borderWidth() const
{
    const double size = field(0, "borderSize").toDouble();
    return size > 0 ? size : 1;
}

QColor EmergencyTickerState::borderColor() const
{
    QColor color = parseHex(field(0, "edgeColor").toString());
    // A missing, zero or negative borderSize leaves a faint edge at 10% opacity. This matches
    // borderWidth's fallback width of 1.
    if (!(field(0, "borderSize").toDouble() > 0))
        color.setAlphaF(0.1);
    return color;
}

QString EmergencyTickerState::messageAt(int item) const
{
    return field(item, "message").toString();
}

QColor EmergencyTickerState::inkColorAt(int item) const
{
    return parseHex(field(item, "inkColor").toString());
}

QColor EmergencyTickerState::dotColorAt(int item) const
{
    QColor color = inkColorAt(item);
    color.setAlphaF(0.3);
    return color;
}

void EmergencyTickerState::frameDrawn()
{
    if (m_firstFrameDrawn || m_banners.isEmpty())
        return;
    m_firstFrameDrawn = true;
    // firstFrameDrawn is notified through scrollingChanged. updateTimer does not emit that signal
    // while the strip is unseen, so it is emitted here.
    if (!m_seen)
        emit scrollingChanged(); // the timer waits, but the first frame is done
    updateTimer();
}

void EmergencyTickerState::updateTimer()
{
    const bool run = m_firstFrameDrawn && m_seen && !m_banners.isEmpty();
    // Acting only on a change keeps hold and connect to one each; a second connect would call tick
    // twice on every step.
    if (run == m_stepping)
        return;
    m_stepping = run;
    MotionClock *clock = MotionClock::instance();
    if (run) {
        clock->hold(this);
        connect(clock, &MotionClock::stepped, this, &EmergencyTickerState::tick);
    } else {
        clock->release(this);
        disconnect(clock, &MotionClock::stepped, this, nullptr);
    }
    emit scrollingChanged();
}

void EmergencyTickerState::tick()
{
    // Without an attached scroll position the step is dropped, not saved. The offset then goes on
    // from where it stopped.
    if (!m_attached)
        return;
    m_scrollOffset += stepPoints;
    emit scrollOffsetChanged();
}
