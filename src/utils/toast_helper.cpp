/*
 * Builds coloured Toast values and hands them to the process-wide ToastHub. `error` and `success`
 * return the value for callers with their own hub, while the `show` functions build a toast and
 * show it at once.
 */
#include "utils/toast_helper.h"

namespace {
// The length defaults to Short, which `showInfo` relies on since it passes none.
Toast make(const QString &message, QColor background, Toast::Length length = Toast::Length::Short)
{
    Toast toast;
    toast.message = message;
    toast.background = background;
    toast.length = length;
    return toast;
}

const QColor errorColour = QColor::fromRgba(0xFFEF5350);
const QColor successColour = QColor::fromRgba(0xFF4CAF50);
} // namespace

Toast ToastHelper::error(const QString &message, Toast::Length length)
{
    return make(message, errorColour, length);
}

Toast ToastHelper::success(const QString &message, Toast::Length length)
{
    return make(message, successColour, length);
}

void ToastHelper::showError(const QString &message, Toast::Length length)
{
    ToastHub::instance()->show(error(message, length));
}

void ToastHelper::showSuccess(const QString &message)
{
    // `showSuccess` takes no length, so its toasts are always Short.
    ToastHub::instance()->show(success(message));
}

void ToastHelper::showInfo(const QString &message)
{
    // Material black87.
    ToastHub::instance()->show(make(message, QColor::fromRgba(0xDD000000)));
}
