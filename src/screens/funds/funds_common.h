#pragma once
// What the funds pages share: reading a back-office reply for the agent, and copying a
// text to the clipboard with its toast.
#include <QString>

#include "utils/json.h"

namespace FundsCommon {

// Only the boolean true counts as success.
bool succeeded(const Json &reply);
// The reply's message for the agent; `fallback` when it carries none (or an empty one).
QString messageOr(const Json &reply, const QString &fallback);
// Puts `text` on the system clipboard and shows `toast` as a success.
void copyWithToast(const QString &text, const QString &toast);

} // namespace FundsCommon
