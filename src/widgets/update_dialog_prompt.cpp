/*
 * Implements UpdatePrompt on a DialogHost and a ToastHub. offer() opens UpdateDialog with the
 * update's fields and waits for the dialog's answer. upToDate() posts a toast. Both hubs are held
 * as QPointer, so either going away turns its method into a no-op.
 */
#include "widgets/update_dialog_prompt.h"

#include "app/screen_context.h"
#include "utils/dialog_host.h"
#include "utils/toast_hub.h"

#include <QVariantMap>

UpdateDialogPrompt::UpdateDialogPrompt(DialogHost *dialogs, ToastHub *toasts) : m_dialogs(dialogs), m_toasts(toasts)
{
}

std::unique_ptr<UpdatePrompt> UpdateDialogPrompt::of(const ScreenContext &context)
{
    return std::make_unique<UpdateDialogPrompt>(context.dialogs(), context.toasts());
}

QCoro::Task<bool> UpdateDialogPrompt::offer(UpdateInfo info)
{
    // With no host the offer counts as declined.
    if (!m_dialogs)
        co_return false;
    const QVariantMap properties{
        {QStringLiteral("versionName"), info.versionName},
        {QStringLiteral("releaseNotes"), info.releaseNotes},
        {QStringLiteral("updateType"), info.updateType},
        {QStringLiteral("updateUrl"), info.updateUrl},
        {QStringLiteral("isForce"), info.isForce},
    };
    // A forced update ignores a tap outside and the back key.
    const QVariant answer = co_await m_dialogs->show(QStringLiteral("UpdateDialog"), properties, !info.isForce,
                                                     !info.isForce);
    // Only the string "launch_store" accepts; a dismissal, any other string or a non-string value
    // gives false.
    co_return answer.typeId() == QMetaType::QString && answer.toString() == QLatin1String("launch_store");
}

void UpdateDialogPrompt::upToDate(QString message)
{
    if (!m_toasts)
        return;
    Toast toast;
    toast.message = message;
    toast.background = QColor::fromRgba(0xFF4CAF50);
    toast.textColor = Qt::white;
    toast.position = Toast::Position::Bottom;
    toast.length = Toast::Length::Long;
    m_toasts->show(toast);
}
