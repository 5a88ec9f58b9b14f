#include "screens/funds/funds_common.h"

#include <QClipboard>
#include <QGuiApplication>

#include "services/api_reply.h"
#include "utils/toast_helper.h"

namespace FundsCommon {

bool succeeded(const Json &reply)
{
    if (!reply.is_object())
        return false;
    const auto success = reply.find("success");
    return success != reply.end() && success->is_boolean() && success->get<bool>();
}

QString messageOr(const Json &reply, const QString &fallback)
{
    const QString text = ApiReply(reply).message().value_or(QString());
    return text.trimmed().isEmpty() ? fallback : text;
}

void copyWithToast(const QString &text, const QString &toast)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
    ToastHelper::showSuccess(toast);
}

} // namespace FundsCommon
