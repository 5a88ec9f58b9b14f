#include "utils/toast_hub.h"

ToastHub *ToastHub::instance()
{
    static ToastHub *hub = new ToastHub();
    return hub;
}

void ToastHub::show(const Toast &toast)
{
    emit toastRequested(toast);
}
