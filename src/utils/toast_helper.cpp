#include "utils/toast_helper.h"

#include "utils/toast_hub.h"

namespace {
void post(const QString &message, QColor background, Toast::Length length = Toast::Length::Short)
{
    Toast toast;
    toast.message = message;
    toast.background = background;
    toast.length = length;
    ToastHub::instance()->show(toast);
}
} // namespace

void ToastHelper::showError(const QString &message, Toast::Length length)
{
    post(message, QColor::fromRgba(0xFFEF5350), length);
}

void ToastHelper::showSuccess(const QString &message)
{
    post(message, QColor::fromRgba(0xFF4CAF50));
}

void ToastHelper::showInfo(const QString &message)
{
    // Material black87.
    post(message, QColor::fromRgba(0xDD000000));
}
