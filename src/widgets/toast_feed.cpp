/*
 * Subscribes in classBegin to the ToastHub of the ScreenContext found for this object. forward()
 * spreads each Toast into the plain arguments of the toast signal.
 */
#include "widgets/toast_feed.h"

#include "app/screen_context.h"
#include "utils/log.h"
#include "utils/toast_hub.h"

ToastFeed::ToastFeed(QObject *parent) : QObject(parent) {}

void ToastFeed::classBegin()
{
    const ScreenContext *context = ScreenContext::of(this);
    // Without a context the feed stays silent for its lifetime; nothing retries.
    if (!context) {
        qCWarning(lcWidgets) << "ToastFeed made without a screen context";
        return;
    }
    connect(context->toasts(), &ToastHub::toastRequested, this, &ToastFeed::forward);
}

void ToastFeed::forward(const Toast &t)
{
    emit toast(t.message, t.background, t.textColor, t.fontSize,
               t.position == Toast::Position::Top, Toast::durationMs(t.length));
}
