/*
 * Builds preset toasts and passes them to QML. The presets fill message, background and length
 * through one helper. ToastHub::show shortens an over-long message with Toast::fitted before it
 * emits toastRequested.
 */
#include "utils/toast_hub.h"

namespace {
Toast colouredToast(const QString &message, QColor background, Toast::Length length = Toast::Length::Short)
{
    Toast toast;
    toast.message = message;
    toast.background = background;
    toast.length = length;
    return toast;
}
} // namespace

Toast Toast::error(const QString &message, Length length)
{
    return colouredToast(message, QColor::fromRgba(0xFFEF5350), length);
}

Toast Toast::success(const QString &message, Length length)
{
    return colouredToast(message, QColor::fromRgba(0xFF4CAF50), length);
}

Toast Toast::info(const QString &message)
{
    // Material black87.
    return colouredToast(message, QColor::fromRgba(0xDD000000));
}

QString Toast::fitted(const QString &text)
{
    if (text.size() <= maxLength)
        return text;
    // One place is left for the ellipsis. A 500-character text keeps 299 characters and gains one,
    // 300 in all. When the character at index 298 is a high surrogate, the cut moves back to 298
    // and the result is 299 long.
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
