/*
 * Shared funds-page helpers: messageOr returns the fallback when the reply's message is missing or
 * only blanks, else the message untrimmed; copyWithToast sets the clipboard if one exists, then
 * always toasts.
 */
#include "screens/funds/funds_common.h"

#include <QClipboard>
#include <QGuiApplication>

#include "utils/toast_hub.h"

namespace FundsCommon {

QString messageOr(const ApiReply &reply, const QString &fallback)
{
    const QString text = reply.message().value_or(QString());
    return text.trimmed().isEmpty() ? fallback : text;
}

void copyWithToast(ToastHub &toasts, const QString &text, const QString &toast)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
    toasts.showSuccess(toast);
}

} // namespace FundsCommon
