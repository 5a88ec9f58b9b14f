#include "screens/funds/funds_common.h"

#include <QClipboard>
#include <QGuiApplication>

#include "models/parse_rules.h"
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
    if (!reply.is_object())
        return fallback;
    const auto message = reply.find("message");
    if (message == reply.end() || message->is_null())
        return fallback;
    const QString text = message->is_string() ? QString::fromStdString(message->get<std::string>())
                                              : Records::textForm(*message);
    return text.trimmed().isEmpty() ? fallback : text;
}

void copyWithToast(const QString &text, const QString &toast)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
    ToastHelper::showSuccess(toast);
}

} // namespace FundsCommon
