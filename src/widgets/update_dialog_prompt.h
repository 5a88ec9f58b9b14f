#pragma once
#include <QPointer>

#include "services/update_service.h"

class DialogHost;
class ScreenContext;
class ToastHub;

// The update check as the pages show it: the offer in UpdateDialog.qml on the page's dialog
// host, the answer of a manual check as a green toast.
class UpdateDialogPrompt final : public UpdatePrompt {
public:
    UpdateDialogPrompt(DialogHost *dialogs, ToastHub *toasts);
    // Over the context's dialog host and toasts.
    static std::unique_ptr<UpdatePrompt> of(const ScreenContext &context);

    QCoro::Task<bool> offer(UpdateInfo info) override;
    void upToDate(QString message) override;

private:
    QPointer<DialogHost> m_dialogs;
    QPointer<ToastHub> m_toasts;
};
