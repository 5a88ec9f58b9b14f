#pragma once
// What the funds pages share: reading a back-office reply for the agent, and copying a
// text to the clipboard with its toast.
#include <QString>

#include "services/api_reply.h"

class ToastHub;

namespace FundsCommon {

// The reply's message for the agent; `fallback` when it carries none (or an empty one).
QString messageOr(const ApiReply &reply, const QString &fallback);
// Puts `text` on the system clipboard and shows `toast` as a success on `toasts`.
void copyWithToast(ToastHub &toasts, const QString &text, const QString &toast);

} // namespace FundsCommon
