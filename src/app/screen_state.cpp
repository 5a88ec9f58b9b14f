#include "app/screen_state.h"

#include "app/page_stack.h"

#include <QDebug>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include "utils/log.h"

ScreenState::ScreenState(QObject *parent) : QObject(parent) {}

ScreenState::~ScreenState() = default;

void ScreenState::setContext(ScreenContext *context)
{
    if (m_context || !context)
        return;
    m_context = context;
    contextReady();
}

void ScreenState::classBegin()
{
    setContext(ScreenContext::of(this));
    if (!m_context)
        qCWarning(lcApp).noquote() << metaObject()->className() << "made without a screen context";
}

void ScreenState::start()
{
    if (m_started)
        return;
    m_started = true;
    // The page sits in its view by now: bindings to `navigator` made before learn of it.
    if (!m_navigatorSet && !m_navigator && navigator())
        emit navigatorChanged();
    started();
    QQuickItem *item = pageItem();
    if (!item)
        return; // made in C++: the caller tells of the first frame
    // The fallback runs on wall-clock time: a QML Timer would slow down with the frames.
    QTimer::singleShot(500, this, &ScreenState::firstFrameShown);
    if (item->window())
        watchFirstFrame(item->window());
    else
        connect(item, &QQuickItem::windowChanged, this, &ScreenState::watchFirstFrame,
                Qt::SingleShotConnection);
}

void ScreenState::watchFirstFrame(QQuickWindow *window)
{
    if (!window || m_watching || m_firstFrameDone)
        return;
    m_watching = true;
    connect(window, &QQuickWindow::frameSwapped, this, &ScreenState::firstFrameShown,
            Qt::SingleShotConnection);
    window->update();
}

void ScreenState::firstFrameShown()
{
    if (m_firstFrameDone)
        return;
    m_firstFrameDone = true;
    afterFirstFrame();
}

QQuickItem *ScreenState::pageItem() const
{
    for (QObject *o = parent(); o; o = o->parent()) {
        if (auto *item = qobject_cast<QQuickItem *>(o))
            return item;
    }
    return nullptr;
}

PageStack *ScreenState::navigator() const
{
    if (m_navigatorSet || m_navigator)
        return m_navigator;
    // A page view marks itself; pages sit somewhere beneath one.
    for (QQuickItem *item = pageItem(); item; item = item->parentItem()) {
        if (item->property("isPageStackView").toBool()) {
            auto *stack = item->property("stack").value<PageStack *>();
            const_cast<ScreenState *>(this)->m_navigator = stack;
            return stack;
        }
    }
    return nullptr;
}

void ScreenState::setNavigator(PageStack *navigator)
{
    m_navigatorSet = navigator != nullptr;
    if (m_navigator == navigator)
        return;
    m_navigator = navigator;
    emit navigatorChanged();
}
