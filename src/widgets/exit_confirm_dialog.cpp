#include "widgets/exit_confirm_dialog.h"

#include "utils/dialog_host.h"

QCoro::Task<std::optional<bool>> ExitConfirmDialog::show()
{
    const QVariant answer = co_await DialogHost::instance().show(QStringLiteral("ExitConfirmDialog"));
    if (!answer.isValid())
        co_return std::nullopt;
    co_return answer.toBool();
}
