#pragma once
// The root's own services, dialog host and toast hub, for the suites that drive the root's
// pages and for the holders and contexts they build beside the root's (header only: for
// suites that link the QML module).
#include "app/screen_context.h"
#include "app/tovix_app.h"
#include "utils/dialog_host.h"
#include "utils/toast_hub.h"

namespace Root {
inline DialogHost &dialogs() { return *TovixApp::rootContext()->dialogs(); }
inline ToastHub &toasts() { return *TovixApp::rootContext()->toasts(); }

// The client, the update service, the picture cache and the toast hub.
inline PageServices services()
{
    const ScreenContext *root = TovixApp::rootContext();
    PageServices services;
    services.api = root->api();
    services.updates = root->updates();
    services.images = root->images();
    services.toasts = root->toasts();
    return services;
}
} // namespace Root
