#pragma once
#include <QString>

// The short result messages most screens show at the bottom of the window.
class ToastHelper {
public:
    static void showError(const QString &message);
    static void showSuccess(const QString &message);
    static void showInfo(const QString &message);
};
