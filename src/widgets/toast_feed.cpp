#include "widgets/toast_feed.h"

#include "utils/toast_hub.h"

ToastFeed::ToastFeed(QObject *parent) : QObject(parent)
{
    connect(ToastHub::instance(), &ToastHub::toastRequested, this, &ToastFeed::forward);
}

void ToastFeed::forward(const Toast &t)
{
    emit toast(t.message, t.background, t.textColor, t.fontSize,
               t.position == Toast::Position::Top, Toast::durationMs(t.length));
}
