#pragma once
#include <QString>

#include "utils/toast_hub.h"

// The short result messages most screens show at the bottom of the window.
class ToastHelper {
public:
    static void showError(const QString &message, Toast::Length length = Toast::Length::Short);
    static void showSuccess(const QString &message);
    static void showInfo(const QString &message);

    // The same toasts as values, for a hub other than the process's (a page's context's).
    static Toast error(const QString &message, Toast::Length length = Toast::Length::Short);
    static Toast success(const QString &message, Toast::Length length = Toast::Length::Short);
};
