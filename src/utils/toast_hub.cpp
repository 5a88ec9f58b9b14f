#include "utils/toast_hub.h"

ToastHub *ToastHub::instance()
{
    static ToastHub *hub = new ToastHub();
    return hub;
}

QString Toast::fitted(const QString &text)
{
    if (text.size() <= maxLength)
        return text;
    qsizetype cut = maxLength - 1;
    // Never half of a surrogate pair before the ellipsis.
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + QChar(0x2026);
}

void ToastHub::show(const Toast &toast)
{
    if (toast.message.size() <= Toast::maxLength) {
        emit toastRequested(toast);
        return;
    }
    Toast shown = toast;
    shown.message = Toast::fitted(toast.message);
    emit toastRequested(shown);
}
