/*
 * Shows the exit question through the dialog host and turns its answer into true, false or
 * nothing.
 */
#include "widgets/exit_confirm_dialog.h"

#include "utils/dialog_host.h"

QCoro::Task<std::optional<bool>> ExitConfirmDialog::show(DialogHost &host)
{
    const QVariant answer = co_await host.show(QStringLiteral("ExitConfirmDialog"));
    if (!answer.isValid())
        co_return std::nullopt;
    co_return answer.toBool();
}
